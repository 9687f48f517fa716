#include "engine/core/units.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <numbers>

namespace vantor {

namespace {

bool isLength(std::string_view jointType) { return jointType == "prismatic"; }

std::string fixed(double v, int dp) {
  const int n = std::snprintf(nullptr, 0, "%.*f", dp, v);
  std::string s(static_cast<std::size_t>(n), '\0');
  std::snprintf(s.data(), s.size() + 1, "%.*f", dp, v);
  return s;
}

// printf rounds exact halves to even (0.125 → "0.12"); a display expects "0.13". An exact half
// shows as a 5 followed by nothing but zeros; a double that is not one differs from it well within
// 25 further digits, because its spacing is at least 2^-52 of its size.
bool isExactHalf(double v, int dp) {
  const std::string digits = fixed(std::fabs(v), dp + 25);
  const std::size_t at = digits.find('.') + static_cast<std::size_t>(dp) + 1;
  return digits[at] == '5' && digits.find_first_not_of('0', at + 1) == std::string::npos;
}

}  // namespace

double Units::lin(double m) const { return metric ? m * 1000.0 : m; }
double Units::linIn(double v) const { return metric ? v / 1000.0 : v; }
double Units::ang(double r) const { return metric ? r * 180.0 / std::numbers::pi : r; }
double Units::angIn(double v) const { return metric ? v * std::numbers::pi / 180.0 : v; }

double Units::jv(std::string_view jointType, double v) const { return isLength(jointType) ? lin(v) : ang(v); }
double Units::jvIn(std::string_view jointType, double v) const {
  return isLength(jointType) ? linIn(v) : angIn(v);
}
std::string_view Units::ju(std::string_view jointType) const { return isLength(jointType) ? linU() : angU(); }
int Units::jdp(std::string_view jointType) const { return isLength(jointType) ? linDp() : angDp(); }

std::string fmt(double v, int dp) {
  if (!std::isfinite(v)) return "—";
  dp = std::clamp(dp, 0, 20);
  if (isExactHalf(v, dp)) v = std::nextafter(v, v < 0 ? -std::numeric_limits<double>::infinity()
                                                       : std::numeric_limits<double>::infinity());
  std::string s = fixed(v, dp);
  if (s.front() == '-' && s.find_first_not_of("0.", 1) == std::string::npos) s.erase(0, 1);
  return s;
}

}  // namespace vantor
