#pragma once
// Scanning helpers shared by the text mesh loaders: locale-free number parsing straight from the
// file's bytes (std::from_chars), white space and the UTF-8 byte order mark. Everything works on
// [p, end) pointers so the loaders can run over hundreds of megabytes without copying.
#include <array>
#include <charconv>
#include <cstdint>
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

// A float at p. Short decimals (the common "-0.123456") take Clinger's fast path: the digits as an
// integer of at most 24 bits and a power of ten up to 1e10 are both exact floats, so one division
// gives the correctly rounded value, the same that from_chars gives; everything else goes there.
[[gnu::always_inline]] inline bool readFloat(const char*& p, const char* end, float& out) {
  static constexpr float kPow10[] = {1e0f, 1e1f, 1e2f, 1e3f, 1e4f, 1e5f, 1e6f, 1e7f, 1e8f, 1e9f, 1e10f};
  const char* q = p;
  bool negative = q < end && *q == '-';
  if (q < end && (*q == '-' || *q == '+')) ++q;
  uint64_t mantissa = 0;
  int digits = 0, fraction = 0;
  for (; q < end && unsigned(*q - '0') < 10 && digits < 18; ++q, ++digits)
    mantissa = mantissa * 10 + unsigned(*q - '0');
  if (q < end && *q == '.')
    for (++q; q < end && unsigned(*q - '0') < 10 && digits < 18; ++q, ++digits, ++fraction)
      mantissa = mantissa * 10 + unsigned(*q - '0');
  bool simple = q == end || (unsigned(*q - '0') >= 10 && *q != 'e' && *q != 'E' && *q != '.');
  if (digits > 0 && simple && mantissa <= (uint64_t(1) << 24) && fraction <= 10) {
    float v = float(mantissa) / kPow10[fraction];
    out = negative ? -v : v;
    p = q;
    return true;
  }
  return readNumber(p, end, out);
}

// A decimal integer at p (optional sign, at most 18 digits); false when there is none.
inline bool readInt(const char*& p, const char* end, int64_t& out) {
  const char* q = p;
  bool negative = q < end && *q == '-';
  if (q < end && (*q == '-' || *q == '+')) ++q;
  const char* digits = q;
  int64_t v = 0;
  for (; q < end && unsigned(*q - '0') < 10; ++q) {
    if (q - digits >= 18) return false;
    v = v * 10 + (*q - '0');
  }
  if (q == digits) return false;
  out = negative ? -v : v;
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
