#pragma once
// Scanning helpers shared by the text mesh loaders: locale-free number parsing straight from the
// file's bytes (std::from_chars), white space and the UTF-8 byte order mark. Everything works on
// [p, end) pointers so the loaders can run over hundreds of megabytes without copying.
#include <charconv>
#include <cstdint>
#include <string_view>
#include <type_traits>

namespace vantor::meshtext {

inline bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v'; }
inline bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v'; }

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

// The next white-space separated number in [p, end); false at the end of the text or at a token
// that is not a number (then p is left at that token).
template <class T>
inline bool nextNumber(const char*& p, const char* end, T& out) {
  p = skipSpace(p, end);
  return p < end && readNumber(p, end, out);
}

}  // namespace vantor::meshtext
