/*
 * Turns joint values, torques, singular values and poses into the tones and strings that readouts
 * show. The functions keep no state and do not call the controller; callers pass in the numbers.
 * Those that take singular values rely on the largest coming first, and they accept an empty span.
 */
#include "engine/motion/ui/readouts_text.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/core/units.h"

namespace vantor {

Tone limitTone(double q, double lo, double hi) {
  const double range = hi - lo;
  // Written as a negation so that a NaN range is caught as well; a joint with infinite limits has
  // no end to be near.
  if (!(range > 0) || !std::isfinite(range)) return Tone::ok;
  // Share of the range left to the closer limit: with limits of -1 and 1, q = 0.9 leaves 0.05 and
  // warns. Beyond a limit it is negative and so a fault.
  const double near = std::min(q - lo, hi - q) / range;
  if (near <= 0.015) return Tone::fault;
  if (near <= 0.06) return Tone::warn;
  return Tone::ok;
}

Tone torqueTone(double tau, double effortLimit) {
  if (!(effortLimit > 0)) return Tone::ok;
  const double r = std::abs(tau) / effortLimit;
  if (r > 1) return Tone::fault;
  if (r > 0.85) return Tone::warn;
  return Tone::ok;
}

std::string manipulabilityText(std::span<const double> sv) {
  double w = 1;
  for (double s : sv) w *= s;
  // The empty product would be 1, which would look like a healthy arm, so no values count as 0.
  if (sv.empty()) w = 0;
  if (w < 0.001) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.1e", w);
    return buf;
  }
  return fmt(w, 4);
}

std::string conditionText(std::span<const double> sv) {
  // Tested before dividing, so a vanishing smallest value shows as infinity.
  if (sv.empty() || sv.back() <= 1e-9) return "\u221e";
  const double c = sv.front() / sv.back();
  return c >= 100000 ? "\u221e" : fmt(c, 0);
}

std::string smallestSvText(std::span<const double> sv) { return fmt(sv.empty() ? 0 : sv.back(), 3); }

SingularityLine singularity(std::span<const double> sv, int joints) {
  if (joints < 6) return {"n/a (< 6 DOF)", Tone::ok, 0};
  const double s = sv.empty() ? 0 : sv.back();
  // The bar is full from 0.12 upwards. A smallest value of 0.03 fills a quarter of it and reads
  // "Near singularity".
  SingularityLine out{"Clear", Tone::ok, std::clamp(s / 0.12, 0.0, 1.0)};
  if (s < 0.015)
    out = {"At singularity", Tone::fault, out.margin};
  else if (s < 0.04)
    out = {"Near singularity", Tone::warn, out.margin};
  return out;
}

std::string controllerText(CtlMode m) {
  switch (m) {
    case CtlMode::position: return "Position";
    case CtlMode::velocity: return "Velocity";
    case CtlMode::effort: return "Effort PID";
  }
  return {};
}

double trackingError(std::span<const double> ref, std::span<const double> q, std::span<const int> dofs) {
  double worst = 0;
  // An index that is negative or past the end of either span is skipped, so the spans may differ
  // in length.
  for (int d : dofs)
    if (d >= 0 && static_cast<std::size_t>(d) < ref.size() && static_cast<std::size_t>(d) < q.size())
      worst = std::max(worst, std::abs(ref[d] - q[d]));
  return worst;
}

std::string columnHead(const std::string& jointName) {
  return jointName.size() > 10 ? jointName.substr(0, 9) + "\u2026" : jointName;
}

std::string jacobianNumpy(std::span<const double> J, int n) {
  std::string out = "np.array([\n";
  for (int r = 0; r < 6; ++r) {
    out += "    [";
    // J must hold at least 6 * n values; with n = 6, row 1 and column 2 is element 8.
    for (int c = 0; c < n; ++c) out += (c ? ", " : "") + fmt(J[static_cast<std::size_t>(r * n + c)], 6);
    out += r < 5 ? "],\n" : "]\n";
  }
  return out + "])";
}

std::string poseCopyText(std::span<const double> pose) {
  std::string out;
  for (std::size_t i = 0; i < pose.size(); ++i) out += (i ? " " : "") + fmt(pose[i], 6);
  return out;
}

}  // namespace vantor
