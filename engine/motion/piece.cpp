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

double Corner::tAt(double x) const {
  double s = constant ? V0 * x : V0 * (L / dV) * std::expm1(x * dV / L);
  double l = clamp(s, 0, L);
  // The first entry whose cumulative length reaches l; the last one when none before it does.
  auto it = std::lower_bound(cum.begin() + 1, cum.begin() + N, l);
  int k = static_cast<int>(it - cum.begin());
  double span = cum[k] - cum[k - 1];
  double frac = span > 0 ? clamp((l - cum[k - 1]) / span, 0, 1) : 0;
  return (k - 1 + frac) / N;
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
