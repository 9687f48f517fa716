#include "engine/core/number_format.h"

#include <charconv>
#include <cmath>

namespace vantor {

namespace {

// Rounds to 10 significant digits by printing them and reading the text back (correct rounding of
// the exact binary value, which arithmetic with powers of ten cannot promise).
double roundSignificant10(double v) {
  char buf[32];
  auto res = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::scientific, 9);
  double r = v;
  std::from_chars(buf, res.ptr, r);
  return r;
}

}  // namespace

std::string nf(double v) {
  if (std::isnan(v)) return "nan";
  if (std::isinf(v)) return v > 0 ? "inf" : "-inf";
  double r = roundSignificant10(v);
  if (r == 0) return "0";  // also turns −0 into 0
  char buf[64];
  double mag = std::fabs(r);
  if (mag >= 1e-6 && mag < 1e21) {
    auto res = std::to_chars(buf, buf + sizeof buf, r, std::chars_format::fixed);
    return std::string(buf, res.ptr);
  }
  // Shortest exponent form; to_chars pads the exponent to two digits ("1e-07"), written here as "1e-7".
  auto res = std::to_chars(buf, buf + sizeof buf, r, std::chars_format::scientific);
  std::string s(buf, res.ptr);
  auto e = s.find('e');
  size_t digits = e + 2;
  while (digits + 1 < s.size() && s[digits] == '0') s.erase(digits, 1);
  return s;
}

}  // namespace vantor
