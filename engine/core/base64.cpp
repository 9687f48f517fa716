/*
 * Converts between bytes and Base64 text by shifting through a 32-bit accumulator: three bytes
 * become four 6-bit digits, and back. Decoding looks digits up in a table built at compile time,
 * where -1 marks characters outside the alphabet.
 */
#include "engine/core/base64.h"

#include <array>

#include "engine/core/error.h"

namespace vantor {
namespace {

constexpr std::string_view ALPHABET = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

constexpr std::array<int, 256> decodeTable() {
  std::array<int, 256> t{};
  for (int& v : t) v = -1;
  for (size_t i = 0; i < ALPHABET.size(); ++i) t[static_cast<unsigned char>(ALPHABET[i])] = static_cast<int>(i);
  return t;
}

}  // namespace

std::string base64Encode(std::string_view bytes) {
  std::string out;
  // Rounds up to whole groups: 4 bytes reserve (4 + 2) / 3 * 4 = 8 characters.
  out.reserve((bytes.size() + 2) / 3 * 4);
  for (size_t i = 0; i < bytes.size(); i += 3) {
    const size_t n = std::min<size_t>(3, bytes.size() - i);
    uint32_t v = 0;
    for (size_t k = 0; k < 3; ++k) v = v << 8 | (k < n ? static_cast<unsigned char>(bytes[i + k]) : 0);
    // n bytes need n + 1 digits, so the single byte "M" gives "TQ==".
    for (size_t k = 0; k < 4; ++k) out += k <= n ? ALPHABET[(v >> (18 - 6 * k)) & 63] : '=';
  }
  return out;
}

std::string base64Decode(std::string_view text) {
  static constexpr std::array<int, 256> TABLE = decodeTable();
  std::string out;
  uint32_t v = 0;
  int bits = 0, pad = 0, count = 0;
  for (char ch : text) {
    if (ch == ' ' || ch == '\n' || ch == '\r' || ch == '\t') continue;
    ++count;
    if (ch == '=') {
      ++pad;
      continue;
    }
    const int d = TABLE[static_cast<unsigned char>(ch)];
    if (d < 0 || pad) throw Error("not Base64 text");
    // Old bits may shift out of the top; only the lowest bits still matter.
    v = v << 6 | static_cast<uint32_t>(d);
    bits += 6;
    if (bits >= 8) {
      bits -= 8;
      out += static_cast<char>((v >> bits) & 0xFF);
    }
  }
  if (count % 4 != 0 || pad > 2) throw Error("not Base64 text");
  return out;
}

}  // namespace vantor
