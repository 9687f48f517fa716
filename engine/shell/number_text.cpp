/*
 * Converts between typed text and doubles for number fields. acceptedNumber() builds on
 * parseTyped() and refuses a number outside the limits, where bounded() moves it to the nearest
 * one.
 */
#include "engine/shell/number_text.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "engine/core/number_format.h"

namespace vantor {

std::optional<double> parseTyped(const std::string& text) {
  std::string s = text;
  std::replace(s.begin(), s.end(), ',', '.');
  const std::size_t b = s.find_first_not_of(" \t");
  if (b == std::string::npos) return std::nullopt;
  const std::size_t e = s.find_last_not_of(" \t");
  s = s.substr(b, e - b + 1);
  char* end = nullptr;
  const double v = std::strtod(s.c_str(), &end);
  // The whole text must be consumed: "1,234.5" becomes "1.234.5", strtod stops at the second
  // point, and nothing is returned. The finite check turns away "inf" and "nan", which strtod
  // reads.
  if (end != s.c_str() + s.size() || !std::isfinite(v)) return std::nullopt;
  return v;
}

double bounded(double v, const NumLimits& limits) {
  if (limits.max) v = std::min(v, *limits.max);
  // Applied last, so min wins if the limits cross.
  if (limits.min) v = std::max(v, *limits.min);
  return v;
}

std::optional<double> acceptedNumber(const std::string& text, const NumLimits& limits) {
  const std::optional<double> v = parseTyped(text);
  if (!v || (limits.min && *v < *limits.min) || (limits.max && *v > *limits.max)) return std::nullopt;
  return v;
}

std::string numberRangeHint(const NumLimits& limits) {
  if (limits.min && limits.max) return "Type a number from " + nf(*limits.min) + " to " + nf(*limits.max);
  if (limits.min) return "Type a number of at least " + nf(*limits.min);
  if (limits.max) return "Type a number up to " + nf(*limits.max);
  return "Type a number";
}

std::string shownNumber(double v, int dp) {
  dp = std::clamp(dp, 0, 12);
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.*f", dp, v);
  std::string s = buf;
  // Rounding can leave a bare sign: -0.0004 with 3 decimals prints "-0.000" and is shown as
  // "0.000".
  if (s.find_first_not_of("-0.") == std::string::npos && s[0] == '-') s.erase(0, 1);
  return s;
}

}  // namespace vantor
