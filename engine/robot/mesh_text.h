#pragma once
// Scanning helpers shared by the text mesh loaders: locale-free number parsing straight from the
// file's bytes (fast paths for the short decimals exporters write, std::from_chars for the rest),
// white space and the UTF-8 byte order mark. Everything works on
// [p, end) pointers so the loaders can run over hundreds of megabytes without copying.
#include <array>
#include <bit>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <type_traits>

namespace vantor::meshtext {

// Character classes by table: 1 white space within a line, 2 the line end.
inline constexpr auto kSpaceClass = [] {
  std::array<uint8_t, 256> t{};
  for (unsigned char c : {' ', '\t', '\r', '\f', '\v'}) t[c] = 1;
  t['\n'] = 2;
  return t;
}();

inline bool isSpace(char c) { return kSpaceClass[uint8_t(c)] != 0; }
inline bool isBlank(char c) { return kSpaceClass[uint8_t(c)] == 1; }

inline std::string_view skipBom(std::string_view text) {
  if (text.size() >= 3 && text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
  return text;
}

inline const char* skipSpace(const char* p, const char* end) {
  while (p < end && isSpace(*p)) ++p;
  return p;
}

inline const char* skipBlank(const char* p, const char* end) {
  while (p < end && isBlank(*p)) ++p;
  return p;
}

inline const char* skipToken(const char* p, const char* end) {
  while (p < end && !isSpace(*p)) ++p;
  return p;
}

// Reads a number at p (after an optional "+", which from_chars does not take). On success p moves
// past it; on failure p stays and false is returned. A float too large or too small for its type
// reads as 0, so a stray huge number cannot place a corner far away; an integer out of range fails.
template <class T>
inline bool readNumber(const char*& p, const char* end, T& out) {
  const char* q = p;
  if (q < end && *q == '+') ++q;
  std::from_chars_result r;
  if constexpr (std::is_floating_point_v<T>)
    r = std::from_chars(q, end, out, std::chars_format::general);
  else
    r = std::from_chars(q, end, out);
  if (r.ec == std::errc::result_out_of_range && std::is_floating_point_v<T>)
    out = T{};
  else if (r.ec != std::errc{})
    return false;
  p = r.ptr;
  return true;
}

// Appends up to 8 decimal digits at q to acc (acc·10ⁿ + digits) and returns n. Where 8 bytes are
// readable this is one load: the digit run's length from a byte mask, and the digits combined in
// three multiplications (the SWAR method of simdjson and fast_float).
[[gnu::always_inline]] inline int readDigits8(const char* q, const char* end, uint64_t& acc) {
  static constexpr uint64_t kPow10[] = {1, 10, 100, 1000, 10000, 100000, 1000000, 10000000, 100000000};
  if (std::endian::native == std::endian::little && end - q >= 8) {
    uint64_t w;
    std::memcpy(&w, q, 8);
    uint64_t x = w ^ 0x3030303030303030ULL;  // digit bytes become 0…9, every other byte is ≥ 10
    uint64_t nonDigit = ((x + 0x7676767676767676ULL) | x) & 0x8080808080808080ULL;
    int n = nonDigit ? std::countr_zero(nonDigit) >> 3 : 8;
    if (n == 0) return 0;
    uint64_t d = x << (8 * (8 - n));  // the n digits last, zeros before them
    d = d * 10 + (d >> 8);
    d = ((d & 0x000000FF000000FFULL) * (100 + (1000000ULL << 32)) +
         ((d >> 16) & 0x000000FF000000FFULL) * (1 + (10000ULL << 32))) >>
        32;
    acc = acc * kPow10[n] + uint32_t(d);
    return n;
  }
  int n = 0;
  for (; n < 8 && q + n < end && unsigned(q[n] - '0') < 10; ++n) acc = acc * 10 + unsigned(q[n] - '0');
  return n;
}

// A run of at most 16 digits at q (more are left for the caller to notice) appended to acc.
[[gnu::always_inline]] inline const char* readDigits(const char* q, const char* end, uint64_t& acc, int& count) {
  while (count <= 8) {
    int n = readDigits8(q, end, acc);
    q += n, count += n;
    if (n < 8) break;
  }
  return q;
}

// float(m) for m < 2^23, built from its bits: 2^23 + m has m as its mantissa, and subtracting 2^23
// is exact. An integer conversion instruction would do, but on x86 it writes only part of its
// register and so waits for whatever that register held before (in a parse loop, the previous
// number's division), chaining every number to the one before it.
[[gnu::always_inline]] inline float smallIntFloat(uint32_t m) {
  return std::bit_cast<float>(0x4B000000u | m) - 8388608.0f;
}

// A float at p. Short decimals (the common "-0.123456") take Clinger's fast path: the digits as an
// integer below 2^23 and a power of ten up to 1e10 are both exact floats, so one division
// gives the correctly rounded value, the same that from_chars gives; everything else goes there.
[[gnu::always_inline]] inline bool readFloat(const char*& p, const char* end, float& out) {
  static constexpr float kPow10[] = {1e0f, 1e1f, 1e2f, 1e3f, 1e4f, 1e5f, 1e6f, 1e7f, 1e8f, 1e9f, 1e10f};
  if (p == end) return false;
  // Signs are as likely as not in mesh data: no branches on them.
  const char* q = p;
  bool negative = *q == '-';
  q += negative | (*q == '+');
  uint64_t mantissa = 0;
  int digits = 0;
  q = readDigits(q, end, mantissa, digits);
  int whole = digits;
  if (q < end && *q == '.') q = readDigits(q + 1, end, mantissa, digits);
  int fraction = digits - whole;
  bool simple = q == end || (unsigned(*q - '0') >= 10 && *q != 'e' && *q != 'E' && *q != '.');
  if (digits > 0 && simple && mantissa < (uint64_t(1) << 23) && fraction <= 10) {
    float v = smallIntFloat(uint32_t(mantissa)) / kPow10[fraction];
    out = std::bit_cast<float>(std::bit_cast<uint32_t>(v) | uint32_t(negative) << 31);
    p = q;
    return true;
  }
  return readNumber(p, end, out);
}

// A decimal integer at p (optional sign, at most 16 digits); false when there is none or it is longer.
[[gnu::always_inline]] inline bool readInt(const char*& p, const char* end, int64_t& out) {
  const char* q = p;
  bool negative = q < end && *q == '-';
  if (q < end && (*q == '-' || *q == '+')) ++q;
  uint64_t v = 0;
  int digits = 0;
  q = readDigits(q, end, v, digits);
  if (digits == 0 || (q < end && unsigned(*q - '0') < 10)) return false;
  out = negative ? -int64_t(v) : int64_t(v);
  p = q;
  return true;
}

// The next white-space separated float in [p, end); false at the end of the text or at a token
// that is not a number (then p is left at that token).
inline bool nextFloat(const char*& p, const char* end, float& out) {
  p = skipSpace(p, end);
  return p < end && readFloat(p, end, out);
}

// The next white-space separated number in [p, end); false at the end of the text or at a token
// that is not a number (then p is left at that token).
template <class T>
inline bool nextNumber(const char*& p, const char* end, T& out) {
  p = skipSpace(p, end);
  return p < end && readNumber(p, end, out);
}

}  // namespace vantor::meshtext
