#include "engine/motion/corner_curve.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

#include "engine/core/pose.h"

namespace vantor {

namespace {

// Five-point Gauss–Legendre nodes and weights on [−1, 1]: exact for polynomials up to degree 9, and
// far below a micrometre on the smooth speed of one table entry of a corner.
constexpr std::array<double, 5> kNodes = {-0.9061798459386640, -0.5384693101056831, 0.0, 0.5384693101056831,
                                          0.9061798459386640};
constexpr std::array<double, 5> kWeights = {0.2369268850561891, 0.4786286704993665, 0.5688888888888889,
                                            0.4786286704993665, 0.2369268850561891};

}  // namespace

CornerCurve::CornerCurve(std::span<const double> P0, std::span<const double> P1, std::span<const double> P2) {
  for (size_t d = 0; d < P0.size(); ++d) {
    const double a = P1[d] - P0[d], b = P2[d] - P1[d];
    aa_ += a * a;
    ab_ += a * b;
    bb_ += b * b;
  }
}

double CornerCurve::w2(double t) const {
  return std::max(0.0, (1 - t) * (1 - t) * aa_ + 2 * t * (1 - t) * ab_ + t * t * bb_);
}

double CornerCurve::slowestT() const {
  const double span = aa_ - 2 * ab_ + bb_;  // |b − a|²
  return span > 0 ? clamp((aa_ - ab_) / span, 0, 1) : 0;
}

double CornerCurve::speed(double t) const { return 2 * std::sqrt(w2(t)); }

double CornerCurve::length(double t0, double t1) const {
  const double half = (t1 - t0) / 2, mid = (t0 + t1) / 2;
  double s = 0;
  for (size_t k = 0; k < kNodes.size(); ++k) s += kWeights[k] * speed(mid + half * kNodes[k]);
  return s * half;
}

double CornerCurve::peakCurvature(double t0, double t1) const {
  // The curvature is |a × b| / (2|w|³): its numerator is the same all along, so it peaks where the
  // curve is slowest, which for a quadratic is one point.
  const double area = std::sqrt(std::max(0.0, aa_ * bb_ - ab_ * ab_));
  const double w = std::sqrt(w2(clamp(slowestT(), t0, t1)));
  if (area == 0) return 0;
  if (w == 0) return std::numeric_limits<double>::infinity();
  return area / (2 * w * w * w);
}

double CornerCurve::turnRatio() const {
  const double shorter = std::sqrt(std::min(aa_, bb_));
  return shorter > 0 ? std::sqrt(w2(slowestT())) / shorter : 0;
}

}  // namespace vantor
