#pragma once
// Signatures in the minisign format, checked with libsodium: a public key (the base64 key line of a
// .pub file, the whole .pub file, or that file's text base64-encoded), a signature (the .minisig
// file's text, or that text base64-encoded), and the check of the bytes and the trusted comment.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/core/host_client.h"

namespace vantor {

struct MinisignKey {
  std::array<std::uint8_t, 8> id{};
  std::array<std::uint8_t, 32> key{};
};

struct MinisignSignature {
  bool prehashed = false;  // "ED": the signature is over the BLAKE2b-512 hash of the bytes
  std::array<std::uint8_t, 8> keyId{};
  std::array<std::uint8_t, 64> signature{};
  std::string trustedComment;  // the text after "trusted comment: "
  std::array<std::uint8_t, 64> globalSignature{};
};

// The .minisig or .pub file's text, for a text given as it is or base64-encoded.
std::string minisignFileText(std::string_view text);

// Throws vantor::Error naming what is wrong; an empty text: "No update public key is configured".
MinisignKey parseMinisignKey(std::string_view text);
// Throws vantor::Error with a text containing "signature".
MinisignSignature parseMinisignSignature(std::string_view text);

// Checks the key id, the signature over the bytes and the global signature over the trusted
// comment; throws vantor::Error with a text containing "signature" on any mismatch. Answers the
// trusted comment.
std::string verifyMinisign(const Bytes& bytes, const MinisignSignature& sig, const MinisignKey& key);

}  // namespace vantor
