#include "engine/motion/corner.h"

#include <algorithm>
#include <cmath>

namespace vantor {

namespace {

double norm(std::span<const double> a, std::span<const double> b) {
  double s = 0;
  for (size_t d = 0; d < a.size(); ++d) s += (b[d] - a[d]) * (b[d] - a[d]);
  return std::sqrt(s);
}

std::vector<double> vec(const V3& p) { return {p.x, p.y, p.z}; }
V3 v3(const std::vector<double>& p) { return {p[0], p[1], p[2]}; }

// The joints of segment s at u: interpolated for a joint segment, else solved from seed.
bool jointsAt(const Segment& s, double u, std::span<const double> seed, std::vector<double>& out) {
  if (s.joint) {
    out.resize(s.q0.size());
    s.q(u, out);
    return true;
  }
  IkOptions io;
  io.maxIter = 200;
  IkResult r = s.kin->ik(s.M(u), seed, s.tool, io);
  if (!r.ok) return false;
  out = std::move(r.q);
  return true;
}

// Largest curvature of the Bézier over 17 samples; 0 when it is straight.
double peakCurvature(const V3& P0, const V3& P1, const V3& P2) {
  V3 d2 = (P2 - P1 * 2 + P0) * 2;
  double kappa = 0;
  for (int k = 0; k <= 16; ++k) {
    double t = k / 16.0;
    V3 d1 = (P1 - P0) * (2 * (1 - t)) + (P2 - P1) * (2 * t);
    double s = V3::len(d1);
    if (s <= 1e-12) continue;
    kappa = std::max(kappa, V3::len(V3::cross(d1, d2)) / (s * s * s));
  }
  return kappa;
}

}  // namespace

std::optional<CornerPlan> makeCorner(const SegPtr& A, const SegPtr& B, double zone) {
  double z = std::min({zone, A->len / 2, B->len / 2});
  if (z <= 1e-4 || !std::isfinite(A->vs) || !std::isfinite(B->vs)) return std::nullopt;
  double uA = uAtDist(*A, z, true), uB = uAtDist(*B, z, false);
  if (!(uA < 1 && uB > 0)) return std::nullopt;

  auto c = std::make_shared<Corner>();
  c->A = A;
  c->B = B;
  c->joint = A->joint || B->joint;
  if (c->joint) {
    if (!jointsAt(*A, uA, A->q1, c->P0) || !jointsAt(*B, uB, B->q0, c->P2)) return std::nullopt;
    c->P1 = A->q1;
  } else {
    c->R0 = A->M(uA);
    c->R2 = B->M(uB);
    c->P0 = vec(M4::getTranslation(c->R0));
    c->P1 = vec(M4::getTranslation(A->M1));
    c->P2 = vec(M4::getTranslation(c->R2));
  }

  std::vector<double> prev(c->P0.size()), cur(c->P0.size());
  c->point(0, prev);
  for (int k = 1; k <= Corner::N; ++k) {
    c->point(static_cast<double>(k) / Corner::N, cur);
    c->cum[k] = c->cum[k - 1] + norm(prev, cur);
    std::swap(prev, cur);
  }
  c->L = c->cum[Corner::N];
  if (c->L <= 1e-9) return std::nullopt;

  double legA = norm(c->P0, c->P1), legB = norm(c->P1, c->P2);
  double V0 = legA / ((1 - uA) / A->vs), V1 = legB / (uB / B->vs);
  if (!(V0 > 0 && V1 > 0)) return std::nullopt;
  double Vmax = std::max(V0, V1);
  c->V0 = V0;
  c->dV = V1 - V0;
  c->constant = std::abs(c->dV) < 1e-6 * Vmax;
  c->tau = c->constant ? c->L / V0 : (c->L / c->dV) * std::log(V1 / V0);

  Piece p;
  p.type = Piece::Type::corner;
  p.tau = c->tau;
  p.alpha = std::min(A->as / A->vs, B->as / B->vs);
  p.ncap = 1;
  if (!c->joint) {
    double kappa = peakCurvature(v3(c->P0), v3(c->P1), v3(c->P2));
    if (kappa > 1e-9) p.ncap = std::min(1.0, std::sqrt(CORNER_ACC / kappa) / Vmax);
  }
  p.corner = std::move(c);
  return CornerPlan{uA, uB, std::move(p)};
}

}  // namespace vantor
