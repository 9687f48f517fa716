#pragma once
// Scanning helpers shared by the text mesh loaders: locale-free number parsing straight from the
// file's bytes (fast paths for the short decimals exporters write, std::from_chars for the rest),
// white space and the UTF-8 byte order mark. Everything works on
// [p, end) pointers so the loaders can run over hundreds of megabytes without copying.
#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string_view>
#include <type_traits>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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

// A float number [q, numberEnd) that from_chars found out of range: too small reads as zero, too
// large as infinity, which the loaders' coordinate check then refuses instead of a corner being
// placed somewhere else.
template <class T>
inline T outOfRange(const char* q, const char* numberEnd) {
  double d = 0;
  bool huge;
  if (std::from_chars(q, numberEnd, d, std::chars_format::general).ec == std::errc{}) {
    huge = d > 1 || d < -1;
  } else {  // beyond a double too: the sign of its exponent tells
    std::string_view text(q, size_t(numberEnd - q));
    huge = text.find("e-") == std::string_view::npos && text.find("E-") == std::string_view::npos;
  }
  if (!huge) return T{};
  return *q == '-' ? -std::numeric_limits<T>::infinity() : std::numeric_limits<T>::infinity();
}

// Reads a number at p (after an optional "+", which from_chars does not take). On success p moves
// past it; on failure p stays and false is returned. A float too small for its type reads as 0, one
// too large as infinity (see outOfRange); an integer out of range fails.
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
    out = outOfRange<T>(q, r.ptr);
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

#if defined(__SSE2__)
// Bit i set where p[i] (of 16 readable bytes) is white space: ' ' or one of \t \n \v \f \r (9…13).
inline unsigned spaceMask16(const char* p) {
  __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
  __m128i space = _mm_or_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8(' ')),
                               _mm_cmplt_epi8(_mm_sub_epi8(v, _mm_set1_epi8(char(9 - 128))), _mm_set1_epi8(-128 + 5)));
  return unsigned(_mm_movemask_epi8(space));
}
#endif

// The end of the token at p within a line, bytes up to bufEnd being readable: one 16-byte look
// instead of a branch per character where the token is shorter than that.
inline const char* tokenEnd(const char* p, const char* lineEnd, const char* bufEnd) {
#if defined(__SSE2__)
  if (bufEnd - p >= 16)
    if (unsigned m = spaceMask16(p)) return std::min(p + std::countr_zero(m), lineEnd);
#endif
  return skipToken(p, lineEnd);
}

// Bits set in a 16-bit mask, by halves; std::popcount becomes a library call without -mpopcnt.
inline unsigned popcount16(unsigned x) {
  x = x - ((x >> 1) & 0x5555u);
  x = (x & 0x3333u) + ((x >> 2) & 0x3333u);
  x = (x + (x >> 4)) & 0x0F0Fu;
  return (x + (x >> 8)) & 0x1Fu;
}

// Number of white-space separated tokens in [p, end), 16 bytes at a time where it can.
inline size_t countTokens(const char* p, const char* end) {
  size_t n = 0;
  bool space = true;  // the byte before p
#if defined(__SSE2__)
  for (; end - p >= 16; p += 16) {
    unsigned m = spaceMask16(p);
    n += popcount16(~m & ((m << 1) | unsigned(space)) & 0xFFFFu);
    space = (m >> 15) & 1;
  }
#endif
  for (; p < end; ++p) {
    bool b = isSpace(*p);
    n += space & !b;
    space = b;
  }
  return n;
}

// What forEachToken saw of a token's bytes, bit i for byte i: '.' in dots, neither digit nor '.' in
// other. Only tokens found 64 bytes at a time come with it; for the others `known` is false.
struct TokenBytes {
  uint64_t dots = 0, other = ~uint64_t(0);
  bool known = false;
};

// Calls token(start, length, bytes) for each white-space separated token of [p, end), in order.
// Where 72 bytes are readable, 64 at a time are classified at once and the tokens found from the
// bit masks, so finding where a number ends does not wait for the number before it to be read,
// and the parse of each token overlaps with the next. Then 8 bytes past each token are readable.
template <class F>
void forEachToken(const char* p, const char* end, F&& token) {
#if defined(__SSE2__)
  while (end - p >= 72) {
    uint64_t sep = 0, dots = 0, digits = 0;
    for (int k = 0; k < 4; ++k) {
      __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * k));
      sep |= uint64_t(spaceMask16(p + 16 * k)) << (16 * k);
      dots |= uint64_t(unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(v, _mm_set1_epi8('.'))))) << (16 * k);
      __m128i digit = _mm_cmplt_epi8(_mm_sub_epi8(v, _mm_set1_epi8(char('0' - 128))), _mm_set1_epi8(-128 + 10));
      digits |= uint64_t(unsigned(_mm_movemask_epi8(digit))) << (16 * k);
    }
    uint64_t other = ~(digits | dots);
    // p is always at a token start or at white space, so bit 0 starts a token unless it is space.
    uint64_t starts = ~sep & ((sep << 1) | 1);
    const char* resume = p + 64;
    for (; starts; starts &= starts - 1) {
      int s = std::countr_zero(starts);
      uint64_t after = sep >> s;
      if (!after) {  // runs past the block: the next block starts with it
        resume = p + s;
        break;
      }
      token(p + s, size_t(std::countr_zero(after)), TokenBytes{dots >> s, other >> s, true});
    }
    if (resume == p) {  // a token longer than the block
      const char* t = skipToken(p, end);
      token(p, size_t(t - p), TokenBytes{});
      resume = t;
    }
    p = resume;
  }
#endif
  for (p = skipSpace(p, end); p < end; p = skipSpace(p, end)) {
    const char* t = skipToken(p, end);
    token(p, size_t(t - p), TokenBytes{});
    p = t;
  }
}

// The value of the n (1…8) digits at q, 8 bytes being readable there.
[[gnu::always_inline]] inline uint64_t swarDigits(uint64_t w, size_t n) {
  uint64_t x = (w ^ 0x3030303030303030ULL) << (8 * (8 - n));  // the n digits last, zeros before them
  x = x * 10 + (x >> 8);
  return uint32_t(((x & 0x000000FF000000FFULL) * (100 + (1000000ULL << 32)) +
                   ((x >> 16) & 0x000000FF000000FFULL) * (1 + (10000ULL << 32))) >>
                  32);
}

[[gnu::always_inline]] inline uint64_t load8(const char* q) {
  uint64_t w;
  std::memcpy(&w, q, 8);
  return w;
}

// The value of the n (1…8) digits at q, given that 8 bytes are readable there; false when one of
// them is not a digit.
[[gnu::always_inline]] inline bool digitsValue8(const char* q, size_t n, uint64_t& out) {
  uint64_t x = (load8(q) ^ 0x3030303030303030ULL) << (8 * (8 - n));
  if (((x + 0x7676767676767676ULL) | x) & 0x8080808080808080ULL) return false;
  out = swarDigits(load8(q), n);
  return true;
}

// An index token [q, q + n): at most 10 digits, below 2^32 − 1.
[[gnu::always_inline]] inline bool indexToken(const char* q, size_t n, const char* end, uint32_t& out) {
  uint64_t v = 0;
  if (std::endian::native == std::endian::little && n >= 1 && n <= 8 && end - q >= 8) {
    if (!digitsValue8(q, n, v)) return false;
  } else {
    if (n == 0 || n > 10) return false;
    for (size_t i = 0; i < n; ++i) {
      if (unsigned(q[i] - '0') >= 10) return false;
      v = v * 10 + unsigned(q[i] - '0');
    }
    if (v >= UINT32_MAX) return false;
  }
  out = uint32_t(v);
  return true;
}

// A float token [q, q + n): "[sign]digits[.digits]" with up to 8 digits on each side straight from
// the bytes, anything else through readFloat; false unless the whole token is the number.
[[gnu::always_inline]] inline bool floatToken(const char* q, size_t n, const char* end, float& out) {
  static constexpr float kPow10f[] = {1e0f, 1e1f, 1e2f, 1e3f, 1e4f, 1e5f, 1e6f, 1e7f, 1e8f};
  static constexpr uint64_t kPow10[] = {1, 10, 100, 1000, 10000, 100000, 1000000, 10000000, 100000000};
  if (std::endian::native == std::endian::little && n >= 1 && n <= 18 && end - (q + n) >= 8) {
    bool negative = *q == '-';
    size_t sign = negative | (*q == '+');
    // The first '.' among the 8 bytes after the sign, by the zero-byte test on w ^ "........".
    uint64_t w;
    std::memcpy(&w, q + sign, 8);
    uint64_t x = w ^ 0x2E2E2E2E2E2E2E2EULL;
    uint64_t dots = (x - 0x0101010101010101ULL) & ~x & 0x8080808080808080ULL;
    size_t digitsAndDot = n - sign;
    size_t at = dots ? size_t(std::countr_zero(dots) >> 3) : 8;
    const char* dot = dots && at < digitsAndDot ? q + sign + at : nullptr;
    size_t whole = dot ? at : digitsAndDot;  // more than 8 when no '.' was seen that early
    size_t fraction = dot ? digitsAndDot - at - 1 : 0;
    uint64_t a = 0, b = 0;
    if (whole <= 8 && fraction <= 8 && whole + fraction > 0 && (whole == 0 || digitsValue8(q + sign, whole, a)) &&
        (fraction == 0 || digitsValue8(dot + 1, fraction, b))) {
      uint64_t mantissa = a * kPow10[fraction] + b;
      if (mantissa < (uint64_t(1) << 23)) {
        float v = smallIntFloat(uint32_t(mantissa)) / kPow10f[fraction];
        out = std::bit_cast<float>(std::bit_cast<uint32_t>(v) | uint32_t(negative) << 31);
        return true;
      }
    }
  }
  const char* p = q;
  return readFloat(p, q + n, out) && p == q + n;
}

// indexToken for a token whose bytes forEachToken classified.
[[gnu::always_inline]] inline bool indexToken(const char* q, size_t n, TokenBytes bytes, const char* end,
                                              uint32_t& out) {
  uint64_t mask = (uint64_t(1) << (n & 63)) - 1;
  if (std::endian::native == std::endian::little && bytes.known && n >= 1 && n <= 8 &&
      !((bytes.other | bytes.dots) & mask)) {
    out = uint32_t(swarDigits(load8(q), n));
    return true;
  }
  return indexToken(q, n, end, out);
}

// floatToken for a token whose bytes forEachToken classified: the digits, the sign and the point
// are known from its masks, so only the conversion is left.
[[gnu::always_inline]] inline bool floatToken(const char* q, size_t n, TokenBytes bytes, const char* end, float& out) {
  static constexpr float kPow10f[] = {1e0f, 1e1f, 1e2f, 1e3f, 1e4f, 1e5f, 1e6f, 1e7f, 1e8f};
  static constexpr uint64_t kPow10[] = {1, 10, 100, 1000, 10000, 100000, 1000000, 10000000, 100000000};
  if (std::endian::native == std::endian::little && bytes.known && n >= 1 && n < 64) {
    uint64_t mask = (uint64_t(1) << n) - 1;
    bool negative = *q == '-';
    size_t sign = negative | (*q == '+');
    uint64_t dots = bytes.dots & mask;
    if (!(bytes.other & mask & ~uint64_t(sign)) && !(dots & (dots - 1))) {  // digits, at most one '.'
      size_t at = dots ? size_t(std::countr_zero(dots)) : n;
      size_t whole = at - sign, fraction = dots ? n - at - 1 : 0;
      if (whole <= 8 && fraction <= 8 && whole + fraction > 0) {
        uint64_t a = whole ? swarDigits(load8(q + sign), whole) : 0;
        uint64_t b = fraction ? swarDigits(load8(q + at + 1), fraction) : 0;
        uint64_t mantissa = a * kPow10[fraction] + b;
        if (mantissa < (uint64_t(1) << 23)) {
          float v = smallIntFloat(uint32_t(mantissa)) / kPow10f[fraction];
          out = std::bit_cast<float>(std::bit_cast<uint32_t>(v) | uint32_t(negative) << 31);
          return true;
        }
      }
    }
  }
  return floatToken(q, n, end, out);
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
