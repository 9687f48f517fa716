#include "engine/scene/wave_fixture.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <span>

#include "engine/core/pose.h"
#include "engine/scene/arc_length.h"

namespace vantor::WaveFixture {
namespace {

// The two S-curves: where they start and how long they are (fractions of the length), and how
// much of the height each one drops.
constexpr double S1_AT = 0.08, S1_SPAN = 0.34, S1_DROP = 1 - 0.45;
constexpr double S2_AT = 0.55, S2_SPAN = 0.33, S2_DROP = 0.45 - 0.2;

double smoother(double u) {
  u = clamp(u, 0, 1);
  return u * u * u * (u * (6 * u - 15) + 10);
}

double smootherSlope(double u) { return u > 0 && u < 1 ? 30 * u * u * (u - 1) * (u - 1) : 0; }

// The largest slope of the smootherstep over [u0, u1]: it rises to its peak at u = 1/2 and falls.
double smootherSlopeMax(double u0, double u1) {
  if (u0 <= 0.5 && u1 >= 0.5) return smootherSlope(0.5);
  return std::max(smootherSlope(u0), smootherSlope(u1));
}

double param(const SceneObject& o, double x) { return (x + o.size.x / 2) / o.size.x; }

// The steepest |slope| of the top for x in [x0, x1].
double steepest(const SceneObject& o, double x0, double x1) {
  double t0 = param(o, x0), t1 = param(o, x1);
  double k1 = S1_DROP / S1_SPAN * smootherSlopeMax((t0 - S1_AT) / S1_SPAN, (t1 - S1_AT) / S1_SPAN);
  double k2 = S2_DROP / S2_SPAN * smootherSlopeMax((t0 - S2_AT) / S2_SPAN, (t1 - S2_AT) / S2_SPAN);
  return o.size.z / o.size.x * (k1 + k2);
}

double halfWidth(const SceneObject& o, double x) {
  double m = 0.16 * o.size.y, t = (param(o, x) - 0.52) / 0.11;
  return (o.size.y / 2 - m) * (1 - 0.32 * std::exp(-t * t));
}

}  // namespace

double zTop(const SceneObject& o, double x) {
  double t = clamp(param(o, x), 0, 1);
  double h = o.size.z * (1 - S1_DROP * smoother((t - S1_AT) / S1_SPAN) - S2_DROP * smoother((t - S2_AT) / S2_SPAN));
  return h - o.size.z / 2;
}

double slope(const SceneObject& o, double x) {
  double t = param(o, x);
  if (!(t > 0 && t < 1)) return 0;
  return -o.size.z / o.size.x *
         (S1_DROP / S1_SPAN * smootherSlope((t - S1_AT) / S1_SPAN) + S2_DROP / S2_SPAN * smootherSlope((t - S2_AT) / S2_SPAN));
}

V3 normal(const SceneObject& o, double x) { return V3::normalize({-slope(o, x), 0, 1}); }

Contour contour(const SceneObject& o, int n) {
  const double L = o.size.x, mx = 0.07 * L;
  const double xa = -L / 2 + mx, xb = L / 2 - mx;
  const double r0 = halfWidth(o, xa), r1 = halfWidth(o, xb);
  const double x0 = xa + r0, x1 = xb - r1;
  constexpr int SIDE = 161, END = 39;
  std::vector<V3> outline;
  outline.reserve(2 * (SIDE + END));
  auto lifted = [&](double x, double y) { outline.push_back({x, y, zTop(o, x)}); };
  auto roundEnd = [&](double cx, double r, double from) {
    for (int j = 1; j <= END; ++j) {
      double a = from - std::numbers::pi * j / (END + 1);
      lifted(cx + r * std::cos(a), r * std::sin(a));
    }
  };
  for (int i = 0; i < SIDE; ++i) {
    double x = x0 + (x1 - x0) * i / (SIDE - 1);
    lifted(x, halfWidth(o, x));
  }
  roundEnd(x1, r1, std::numbers::pi / 2);
  for (int i = 0; i < SIDE; ++i) {
    double x = x1 + (x0 - x1) * i / (SIDE - 1);
    lifted(x, -halfWidth(o, x));
  }
  roundEnd(x0, r0, -std::numbers::pi / 2);
  Contour c;
  c.pts = detail::resampleByLength(std::span<const V3>(outline), true, n, V3::dist,
                                   [](const V3& a, const V3& b, double t) { return V3::lerp(a, b, t); });
  c.normals.reserve(c.pts.size());
  for (V3& p : c.pts) {
    p.z = zTop(o, p.x);
    c.normals.push_back(normal(o, p.x));
  }
  return c;
}

double dist(const SceneObject& o, const V3& p) {
  const V3 half = V3::scale(o.size, 0.5);
  double gap = p.z - zTop(o, clamp(p.x, -half.x, half.x));
  // No point of the top farther than |gap| along x can be nearer than the top straight above or
  // below, and within that reach the top is no steeper than k.
  double k = steepest(o, p.x - std::fabs(gap), p.x + std::fabs(gap));
  V3 q{std::fabs(p.x) - half.x, std::fabs(p.y) - half.y, std::max(-half.z - p.z, gap / std::sqrt(1 + k * k))};
  double inside = std::max({q.x, q.y, q.z});
  if (inside < 0) return inside;
  return V3::len({std::max(q.x, 0.0), std::max(q.y, 0.0), std::max(q.z, 0.0)});
}

}  // namespace vantor::WaveFixture
