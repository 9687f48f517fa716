#pragma once
// The measures of the quadratic Bézier a fly-by corner runs on, B(t) = (1−t)²P0 + 2t(1−t)P1 + t²P2,
// in space or in joint space alike. They depend only on the two legs a = P1 − P0 and b = P2 − P1,
// through their dot products: B′(t) = 2w(t) with w(t) = (1−t)a + t·b, and B″ = 2(b − a).
#include <span>

namespace vantor {

class CornerCurve {
public:
  CornerCurve() = default;
  CornerCurve(std::span<const double> P0, std::span<const double> P1, std::span<const double> P2);

  // |B′(t)|: how fast the curve runs at t.
  double speed(double t) const;
  // Arc length from t0 to t1.
  double length(double t0, double t1) const;
  // The largest curvature over t0 … t1 (infinite at a cusp, 0 on a straight curve).
  double peakCurvature(double t0, double t1) const;
  // How nearly the curve stops and turns back: its slowest speed over the whole curve against the
  // speed at the end of its shorter leg; 0 at a cusp (the legs point opposite ways), 1 when straight.
  double turnRatio() const;

private:
  // |w(t)|² as a quadratic in t, and the t where it is smallest.
  double w2(double t) const;
  double slowestT() const;

  double aa_ = 0, ab_ = 0, bb_ = 0;
};

}  // namespace vantor
