#include "engine/motion/corner.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

#include "engine/motion/speed_profile.h"

namespace vantor {

namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kFrameStep = 1.0 / 60;  // s of full-speed time in one display frame at full override

std::vector<double> vec(const V3& p) { return {p.x, p.y, p.z}; }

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

// The arc-length table, the full-speed timing and, in space, each entry's speed cap.
bool tabulate(Corner& c, const Segment& A, const Segment& B, double uA, double uB) {
  const auto t = [](int k) { return static_cast<double>(k) / Corner::N; };
  for (int k = 1; k <= Corner::N; ++k) c.cum[k] = c.cum[k - 1] + c.curve.length(t(k - 1), t(k));
  c.L = c.cum[Corner::N];
  if (c.L <= 1e-9) return false;

  const auto dist = [](const std::vector<double>& a, const std::vector<double>& b) {
    double s = 0;
    for (size_t d = 0; d < a.size(); ++d) s += (b[d] - a[d]) * (b[d] - a[d]);
    return std::sqrt(s);
  };
  const double V0 = dist(c.P0, c.P1) / ((1 - uA) / A.vs), V1 = dist(c.P1, c.P2) / (uB / B.vs);
  if (!(V0 > 0 && V1 > 0)) return false;
  c.V0 = V0;
  c.dV = V1 - V0;
  c.constant = std::abs(c.dV) < 1e-6 * std::max(V0, V1);
  c.tau = c.constant ? c.L / V0 : (c.L / c.dV) * std::log(V1 / V0);

  for (int k = 0; k <= Corner::N; ++k) c.xs[k] = c.xAt(c.cum[k]);
  c.xs[Corner::N] = c.tau;
  // The full-speed TCP speed changes evenly along the corner: the faster end of an entry counts.
  const auto speedAt = [&c](double s) { return c.V0 + c.dV * s / c.L; };
  for (int k = 0; k < Corner::N; ++k) {
    const double kappa = c.joint ? 0 : c.curve.peakCurvature(t(k), t(k + 1));
    const double fastest = std::max(speedAt(c.cum[k]), speedAt(c.cum[k + 1]));
    c.cap[k] = kappa > 1e-9 ? std::sqrt(CORNER_ACC / kappa) / fastest : kInf;
  }
  c.slowest = *std::min_element(c.cap.begin(), c.cap.end());
  return true;
}

// The corner of radius z, or none when it has no room, an IK fails or it turns back.
std::optional<CornerPlan> cornerOfSize(const SegPtr& A, const SegPtr& B, double z) {
  const double uA = uAtDist(*A, z, true), uB = uAtDist(*B, z, false);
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
  c->curve = CornerCurve(c->P0, c->P1, c->P2);
  if (c->curve.turnRatio() < TURN_BACK || !tabulate(*c, *A, *B, uA, uB)) return std::nullopt;

  Piece p;
  p.type = Piece::Type::corner;
  p.tau = c->tau;
  p.alpha = std::min(A->as / A->vs, B->as / B->vs);
  p.corner = std::move(c);
  return CornerPlan{uA, uB, std::move(p)};
}

// Whether flying through the corner is no slower than stopping at A's end, over the stretch from
// where the corner leaves A to where it joins B, however fast the chain comes and goes on. The caps
// are taken at full override, where they bind most.
bool fasterThanStopping(const Segment& A, const Segment& B, const CornerPlan& plan) {
  const Corner& c = *plan.piece.corner;
  const double alphaA = A.as / A.vs, alphaB = B.as / B.vs;
  const std::array<Stretch, 2> stop = {{{(1 - plan.uA) / A.vs, 1, alphaA, true}, {plan.uB / B.vs, 1, alphaB}}};
  // The chain runs a frame's step at a time and meets each cap for the whole step that reaches it,
  // so an entry is run at the lowest cap within one step (at full override) of its end.
  std::array<Stretch, Corner::N> fly;
  for (int k = 0; k < Corner::N; ++k) {
    double cap = std::min(1.0, c.cap[k]);
    for (int j = k + 1; j < Corner::N && c.xs[j] < c.xs[k + 1] + cap * kFrameStep; ++j) cap = std::min(cap, c.cap[j]);
    fly[k] = {c.xs[k + 1] - c.xs[k], cap, plan.piece.alpha};
  }
  for (double nIn : {0.0, 0.5, 1.0})
    for (double nOut : {0.0, 0.5, 1.0}) {
      const RunEnds ends{nIn, alphaA, nOut, alphaB};
      if (fastestTime(fly, ends) > fastestTime(stop, ends)) return false;
    }
  return true;
}

}  // namespace

std::optional<CornerPlan> makeCorner(const SegPtr& A, const SegPtr& B, double zone) {
  if (!std::isfinite(A->vs) || !std::isfinite(B->vs)) return std::nullopt;
  double z = std::min({zone, A->len / 2, B->len / 2});
  for (int k = 0; k <= CORNER_HALVINGS && z > 1e-4; ++k, z /= 2) {
    std::optional<CornerPlan> plan = cornerOfSize(A, B, z);
    if (plan && fasterThanStopping(*A, *B, *plan)) return plan;
  }
  return std::nullopt;
}

}  // namespace vantor
