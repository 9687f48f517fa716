#include "engine/motion/piece.h"

#include <algorithm>
#include <cmath>

#include "engine/core/pose.h"
#include "engine/motion/frames.h"

namespace vantor {

void Corner::point(double t, std::span<double> out) const {
  double a = (1 - t) * (1 - t), b = 2 * t * (1 - t), c = t * t;
  for (size_t d = 0; d < P0.size(); ++d) out[d] = a * P0[d] + b * P1[d] + c * P2[d];
}

double Corner::sAt(double x) const {
  return clamp(constant ? V0 * x : V0 * (L / dV) * std::expm1(x * dV / L), 0, L);
}

double Corner::xAt(double s) const { return constant ? s / V0 : (L / dV) * std::log1p(s * dV / (L * V0)); }

double Corner::tAt(double x) const {
  const double l = sAt(x);
  // The first entry whose cumulative length reaches l; the last one when none before it does.
  auto it = std::lower_bound(cum.begin() + 1, cum.begin() + N, l);
  const int k = static_cast<int>(it - cum.begin());
  const double lo = static_cast<double>(k - 1) / N, hi = static_cast<double>(k) / N;
  const double span = cum[k] - cum[k - 1];
  if (!(span > 0)) return lo;
  // Newton steps on the arc length inside the entry, kept within it: interpolating the table
  // linearly would let the speed swing by a few per cent where the curve's own speed changes.
  double t = lo + (hi - lo) * clamp((l - cum[k - 1]) / span, 0, 1);
  for (int iter = 0; iter < 8; ++iter) {
    const double err = cum[k - 1] + curve.length(lo, t) - l;
    const double step = err / std::max(curve.speed(t), 1e-300);
    t = clamp(t - step, lo, hi);
    if (std::abs(err) <= 1e-13 * L) break;
  }
  return t;
}

void Piece::at(double f, std::span<double> q, M4& M) const {
  f = clamp(f, 0, 1);
  if (type == Type::seg) {
    double u = u0 + (u1 - u0) * f;
    if (seg->joint)
      seg->q(u, q);
    else
      M = seg->M(u);
    return;
  }
  double t = corner->tAt(f * corner->tau);
  if (corner->joint) {
    corner->point(t, q);
    return;
  }
  std::array<double, 3> p;
  corner->point(t, p);
  M = withTranslation(slerpMat(corner->R0, corner->R2, t), {p[0], p[1], p[2]});
}

void Piece::retime() {
  if (type == Type::seg && std::isfinite(seg->vs)) tau = (u1 - u0) / seg->vs;
}

double Piece::limitFrom(double x, double ov) const {
  if (type == Type::seg || corner->slowest >= ov) return 1;
  const Corner& c = *corner;
  double lim = 1;
  for (int k = 0; k < Corner::N; ++k) {
    if (c.xs[k + 1] <= x) continue;
    const double room = 2 * alpha * std::max(0.0, c.xs[k] - x);
    // Nothing further on can bind once the braking room alone allows full speed.
    if (room >= lim * lim) break;
    const double cap = std::min(1.0, c.cap[k] / ov);
    lim = std::min(lim, std::sqrt(cap * cap + room));
  }
  return lim;
}

double Piece::stepLimit(double x, double n, double dtv, double ov) const {
  if (type == Type::seg || corner->slowest >= ov) return n;
  const Corner& c = *corner;
  // A lower cap shortens the step, so entries further on may no longer be reached.
  for (int k = 0; k < Corner::N && c.xs[k] < x + n * dtv; ++k)
    if (c.xs[k + 1] > x) n = std::min(n, c.cap[k] / ov);
  return n;
}

Piece segPiece(SegPtr seg, double u0, double u1, std::optional<double> nIn) {
  Piece p;
  p.type = Piece::Type::seg;
  p.u0 = u0;
  p.u1 = u1;
  p.nIn = nIn;
  if (std::isfinite(seg->vs)) {
    p.tau = (u1 - u0) / seg->vs;
    p.alpha = seg->as / seg->vs;
  }
  p.seg = std::move(seg);
  return p;
}

}  // namespace vantor
