#include "engine/motion/speed_profile.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace vantor {

namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();

// The time through one stretch entered at n0 and left at n1 (both within reach of each other and
// under the cap): speeding up, perhaps holding the cap, then slowing down.
double stretchTime(double n0, double n1, const Stretch& s) {
  if (s.tau <= 0) return 0;
  if (s.cap <= 0) return kInf;
  const double a = s.alpha;
  const double peak = std::sqrt((n0 * n0 + n1 * n1 + 2 * a * s.tau) / 2);
  if (peak <= s.cap) return (2 * peak - n0 - n1) / a;
  const double up = (s.cap * s.cap - n0 * n0) / (2 * a), down = (s.cap * s.cap - n1 * n1) / (2 * a);
  return (2 * s.cap - n0 - n1) / a + std::max(0.0, s.tau - up - down) / s.cap;
}

// Time lost against running on at n when the speed has to be v < n for a moment, braking or
// speeding up at alpha.
double lost(double n, double v, double alpha) { return n > v ? (n - v) * (n - v) / (2 * alpha * n) : 0; }

}  // namespace

double fastestTime(std::span<const Stretch> run, const RunEnds& ends) {
  const size_t m = run.size();
  // The speed allowed at each boundary between stretches, then the forward (speeding up) and
  // backward (braking) passes.
  std::vector<double> n(m + 1);
  for (size_t k = 0; k <= m; ++k) {
    double bound = k == 0 ? ends.nIn : k == m ? ends.nOut : kInf;
    if (k > 0) bound = std::min(bound, run[k - 1].stop ? 0.0 : run[k - 1].cap);
    if (k < m) bound = std::min(bound, run[k].cap);
    n[k] = std::max(0.0, bound);
  }
  for (size_t k = 0; k < m; ++k)
    n[k + 1] = std::min(n[k + 1], std::sqrt(n[k] * n[k] + 2 * run[k].alpha * run[k].tau));
  for (size_t k = m; k-- > 0;) n[k] = std::min(n[k], std::sqrt(n[k + 1] * n[k + 1] + 2 * run[k].alpha * run[k].tau));
  double t = lost(ends.nIn, n[0], ends.alphaIn) + lost(ends.nOut, n[m], ends.alphaOut);
  for (size_t k = 0; k < m; ++k) t += stretchTime(n[k], n[k + 1], run[k]);
  return t;
}

}  // namespace vantor
