#include "engine/core/number_format.h"

#include <charconv>
#include <cmath>

namespace vantor {

namespace {

// Rounds to 10 significant digits by printing them and reading the text back (correct rounding of
// the exact binary value, which arithmetic with powers of ten cannot promise). A value whose rounding
// would overflow (near the largest double) is kept as it is.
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

  // The shortest digits that read back as r, and their decimal exponent. The text is laid out from
  // these rather than by fixed-notation printing, which for large values would spell out the binary
  // value's exact digits (999999999900000059392 instead of 999999999900000000000).
  char buf[32];
  auto res = std::to_chars(buf, buf + sizeof buf, std::fabs(r), std::chars_format::scientific);
  std::string_view sci(buf, res.ptr - buf);
  size_t ePos = sci.find('e');
  std::string digits(sci.substr(0, 1));
  if (ePos > 1) digits += sci.substr(2, ePos - 2);
  int exp = 0;
  std::from_chars(sci.data() + ePos + (sci[ePos + 1] == '+' ? 2 : 1), sci.data() + sci.size(), exp);

  std::string out = r < 0 ? "-" : "";
  const int n = static_cast<int>(digits.size());
  if (std::fabs(r) >= 1e-6 && std::fabs(r) < 1e21) {
    if (exp < 0) {
      out += "0.";
      out.append(static_cast<size_t>(-exp - 1), '0');
      out += digits;
    } else if (n <= exp + 1) {
      out += digits;
      out.append(static_cast<size_t>(exp + 1 - n), '0');
    } else {
      out.append(digits, 0, static_cast<size_t>(exp + 1));
      out += '.';
      out.append(digits, static_cast<size_t>(exp + 1));
    }
    return out;
  }
  out += digits[0];
  if (n > 1) {
    out += '.';
    out.append(digits, 1);
  }
  out += exp < 0 ? "e-" : "e+";
  out += std::to_string(std::abs(exp));
  return out;
}

}  // namespace vantor
