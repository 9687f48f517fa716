/*
 * Turns minisign text into fixed-size key and signature structs and checks content against them
 * with libsodium. Both parsers first undo an optional outer base64 layer through minisignFileText,
 * split the result into trimmed, non-empty lines, and cut the decoded bytes at fixed offsets.
 * verifyMinisign takes the two structs and gives back the trusted comment only once the key id,
 * the signature over the content and the signature over the comment have all matched.
 */
#include "host/minisign.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <mutex>
#include <vector>

#include <sodium.h>

#include "engine/core/base64.h"
#include "engine/core/error.h"

namespace vantor {

namespace {

constexpr std::string_view kUntrusted = "untrusted comment:";
constexpr std::string_view kTrusted = "trusted comment: ";

// sodium_init answers 1 when the library is already running, so only a negative result is a
// failure. When the lambda throws, call_once leaves the flag unset and the next call tries again.
void initSodium() {
  static std::once_flag once;
  std::call_once(once, [] {
    if (sodium_init() < 0) throw Error("The signature library could not start");
  });
}

std::string_view trim(std::string_view s) {
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
  return s;
}

// The views point into text, so its buffer must outlive them; both parsers keep it in the local
// full. Trimming also takes off a '\r', and blank lines are dropped, so the parsers can rely on
// line counts.
std::vector<std::string_view> lines(std::string_view text) {
  std::vector<std::string_view> out;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    std::string_view line = trim(text.substr(0, end));
    if (!line.empty()) out.push_back(line);
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
  return out;
}

bool startsWith(std::string_view s, std::string_view prefix) { return s.substr(0, prefix.size()) == prefix; }

}  // namespace

std::string minisignFileText(std::string_view text) {
  text = trim(text);
  if (text.find('\n') != std::string_view::npos || startsWith(text, kUntrusted)) return std::string(text);
  try {
    std::string decoded = base64Decode(text);
    // A bare key line is valid base64 too, so decoding without an error proves nothing. Only a
    // result that opens with the untrusted comment replaces the input; otherwise the text is
    // returned as given and the parser decodes the line itself.
    if (startsWith(trim(decoded), kUntrusted)) return decoded;
  } catch (const Error&) {
  }
  return std::string(text);
}

namespace {

std::string decoded(std::string_view line, const char* what) {
  try {
    return base64Decode(line);
  } catch (const Error&) {
    throw Error(std::string(what) + " is not valid base64");
  }
}

// memcpy checks no bounds: bytes must hold at least from + N bytes, which the parsers ensure by
// testing the exact size first.
template <std::size_t N>
void copyInto(std::array<std::uint8_t, N>& out, const std::string& bytes, std::size_t from) {
  std::memcpy(out.data(), bytes.data() + from, N);
}

}  // namespace

MinisignKey parseMinisignKey(std::string_view text) {
  if (trim(text).empty()) throw Error("No update public key is configured, so no update can be verified");
  const std::string full = minisignFileText(text);
  std::vector<std::string_view> ls = lines(full);
  // With the comment line gone, a lone key line and a whole .pub file both come down to one line.
  ls.erase(std::remove_if(ls.begin(), ls.end(), [](std::string_view l) { return startsWith(l, kUntrusted); }), ls.end());
  if (ls.size() != 1) throw Error("The update public key is not a minisign public key");
  const std::string raw = decoded(ls.front(), "The update public key");
  // 2 bytes of algorithm, 8 of key id and 32 of key make 42, so the copy from offset 10 ends at
  // the last byte.
  if (raw.size() != 42 || raw.compare(0, 2, "Ed") != 0)
    throw Error("The update public key is not a minisign Ed25519 public key");
  MinisignKey key;
  copyInto(key.id, raw, 2);
  copyInto(key.key, raw, 10);
  return key;
}

MinisignSignature parseMinisignSignature(std::string_view text) {
  const std::string full = minisignFileText(text);
  const std::vector<std::string_view> ls = lines(full);
  if (ls.size() != 4 || !startsWith(ls[0], kUntrusted) || !startsWith(ls[2], kTrusted))
    throw Error("The update's signature is not a minisign signature");
  const std::string raw = decoded(ls[1], "The update's signature");
  if (raw.size() != 74) throw Error("The update's signature has the wrong length");
  MinisignSignature sig;
  // The case of the second letter picks the mode: "ED" signs a hash of the content, "Ed" the
  // content itself.
  if (raw.compare(0, 2, "ED") == 0)
    sig.prehashed = true;
  else if (raw.compare(0, 2, "Ed") != 0)
    throw Error("The update's signature uses an unknown algorithm");
  copyInto(sig.keyId, raw, 2);
  copyInto(sig.signature, raw, 10);
  sig.trustedComment = std::string(ls[2].substr(kTrusted.size()));
  const std::string global = decoded(ls[3], "The update's global signature");
  if (global.size() != 64) throw Error("The update's global signature has the wrong length");
  copyInto(sig.globalSignature, global, 0);
  return sig;
}

std::string verifyMinisign(const Bytes& bytes, const MinisignSignature& sig, const MinisignKey& key) {
  initSodium();
  if (sig.keyId != key.id) throw Error("The update's signature was made with another key than the configured one");
  std::array<std::uint8_t, crypto_generichash_BYTES_MAX> hash{};
  const std::uint8_t* message = bytes.data();
  std::size_t length = bytes.size();
  if (sig.prehashed) {
    // BLAKE2b mixes the output length into its result, so the full 64 bytes must be asked for; a
    // shorter hash would not be a prefix of this one.
    crypto_generichash(hash.data(), hash.size(), bytes.data(), bytes.size(), nullptr, 0);
    message = hash.data();
    length = hash.size();
  }
  if (crypto_sign_verify_detached(sig.signature.data(), message, length, key.key.data()) != 0)
    throw Error("The update's signature does not match its contents");
  // The global signature covers the 64 signature bytes followed by the comment, which ties the
  // comment to this signature. With a 10-character comment, 74 bytes are checked.
  std::vector<std::uint8_t> global(sig.signature.begin(), sig.signature.end());
  global.insert(global.end(), sig.trustedComment.begin(), sig.trustedComment.end());
  if (crypto_sign_verify_detached(sig.globalSignature.data(), global.data(), global.size(), key.key.data()) != 0)
    throw Error("The update's trusted comment does not match its signature");
  return sig.trustedComment;
}

}  // namespace vantor
