/*
 * Turns a span of values into a padded axis range, picks a round tick spacing and formats the
 * labels. The step from niceStep is meant to feed both tickValues and fmtTick, so positions and
 * decimals agree.
 */
#include "engine/motion/chart_scale.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace vantor {

ChartRange chartRange(bool any, double lo, double hi) {
  if (!any || !std::isfinite(lo) || !std::isfinite(hi)) return {-1, 1};
  if (hi - lo < 1e-6) {
    const double mid = (lo + hi) / 2;
    // For lo = hi = 20 the half width is 2, giving 18 to 22, and padding makes it 17.68 to 22.32.
    const double half = std::max(std::abs(mid) * 0.1, 0.5);
    lo = mid - half;
    hi = mid + half;
  }
  const double pad = (hi - lo) * 0.08;
  return {lo - pad, hi + pad};
}

double niceStep(double raw) {
  if (!(raw > 0) || !std::isfinite(raw)) return 1;
  const double p = std::pow(10.0, std::floor(std::log10(raw)));
  // For raw = 0.034, p is 0.01 and f is 3.4, so the step is 0.05.
  const double f = raw / p;
  if (f < 1.5) return p;
  if (f < 3) return 2 * p;
  if (f < 7) return 5 * p;
  return 10 * p;
}

std::string fmtTick(double v, double step) {
  // The 1e-9 keeps exact powers of ten from rounding down into an extra decimal.
  const int decimals = std::clamp(static_cast<int>(-std::floor(std::log10(step) + 1e-9)), 0, 4);
  char buf[48];
  std::snprintf(buf, sizeof buf, "%.*f", decimals, v);
  // A tick just below zero must not read "-0.0".
  std::string s = buf;
  if (s.find_first_not_of("-0.") == std::string::npos && s[0] == '-') s.erase(0, 1);
  return s;
}

std::vector<double> tickValues(const ChartRange& r, double step) {
  std::vector<double> out;
  if (!(step > 0)) return out;
  // Multiplying k avoids the drift of repeated addition.
  for (double k = std::ceil(r.lo / step); k * step <= r.hi && out.size() < 1000; ++k) out.push_back(k * step);
  return out;
}

std::vector<int> timeLabels(double window) {
  std::vector<int> out;
  for (int s = 0; s <= window; s += 2) out.push_back(-s);
  return out;
}

std::string timeLabel(int seconds) { return std::to_string(seconds) + " s"; }

}  // namespace vantor
