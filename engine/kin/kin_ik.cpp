// Inverse kinematics: damped least squares, Levenberg–Marquardt iterations, random restarts.
#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/core/dense.h"
#include "engine/core/pose.h"
#include "engine/kin/kinematics.h"

namespace vantor {

namespace {

constexpr double kPi = std::numbers::pi;
// The rotation weight of the second descent, after the first has stalled (m per rad): the position
// leads, and orientation counts only a little.
constexpr double kSecondDescentWeight = 0.01;

// Solves A·x = b for the symmetric positive definite k × k matrix A (JᵀJ or JJᵀ plus λ²I) by
// Cholesky, a sixth of the work of the full inverse; l receives the factor. False when a pivot is
// not positive (λ so small that rounding wins), and the caller falls back to the inverse.
bool choleskySolve(std::span<const double> A, int k, std::span<const double> b, std::span<double> x,
                   std::span<double> l) {
  for (int i = 0; i < k; ++i) {
    for (int j = 0; j <= i; ++j) {
      double v = A[i * k + j];
      for (int p = 0; p < j; ++p) v -= l[i * k + p] * l[j * k + p];
      if (i == j) {
        if (!(v > 0)) return false;
        l[i * k + i] = std::sqrt(v);
      } else {
        l[i * k + j] = v / l[j * k + j];
      }
    }
  }
  for (int i = 0; i < k; ++i) {
    double v = b[i];
    for (int p = 0; p < i; ++p) v -= l[i * k + p] * x[p];
    x[i] = v / l[i * k + i];
  }
  for (int i = k - 1; i >= 0; --i) {
    double v = x[i];
    for (int p = i + 1; p < k; ++p) v -= l[p * k + i] * x[p];
    x[i] = v / l[i * k + i];
  }
  return true;
}

// The cost ik minimises: |ep|² + w²·|er|², or |ep|² alone in position mode.
double poseCost(const PoseErr& p, double w, bool position) {
  double c = V3::dot(p.ep, p.ep);
  return position ? c : c + w * w * V3::dot(p.er, p.er);
}

double norm(std::span<const double> v) {
  double s = 0;
  for (double x : v) s += x * x;
  return std::sqrt(s);
}

}  // namespace

// The damped system of dls without its damping: N = JᵀJ and b = Jᵀe when cols ≤ rows, else N = JJᵀ
// and b = e. IK forms it once per iteration and adds λ² for each of its tries.
void Kin::normalSystem(std::span<const double> Jm, int rows, int cols, std::span<const double> e) const {
  Scratch& s = scratch_;
  const int k = std::min(rows, cols);
  s.a.resize(k * k);
  s.b.resize(k);
  s.inv.resize(k * k);
  s.work.resize(k * k);
  s.y.resize(k);
  if (cols <= rows) {
    for (int i = 0; i < cols; ++i) {
      for (int j = i; j < cols; ++j) {
        double v = 0;
        for (int r = 0; r < rows; ++r) v += Jm[r * cols + i] * Jm[r * cols + j];
        s.a[i * cols + j] = s.a[j * cols + i] = v;
      }
      double v = 0;
      for (int r = 0; r < rows; ++r) v += Jm[r * cols + i] * e[r];
      s.b[i] = v;
    }
  } else {
    for (int i = 0; i < rows; ++i) {
      for (int j = i; j < rows; ++j) {
        double v = 0;
        for (int c = 0; c < cols; ++c) v += Jm[i * cols + c] * Jm[j * cols + c];
        s.a[i * rows + j] = s.a[j * rows + i] = v;
      }
      s.b[i] = e[i];
    }
  }
}

void Kin::dampedStep(std::span<const double> Jm, int rows, int cols, double lambda, std::span<double> dq) const {
  Scratch& s = scratch_;
  const int k = std::min(rows, cols);
  const double l2 = lambda * lambda;
  s.ad.assign(s.a.begin(), s.a.end());
  for (int i = 0; i < k; ++i) s.ad[i * k + i] += l2;
  std::span<double> x = cols <= rows ? dq.subspan(0, k) : std::span<double>(s.y);
  if (!choleskySolve(s.ad, k, s.b, x, s.work)) {
    GM::inverse(s.ad, k, s.inv, s.work);
    GM::mulVec(s.inv, k, k, s.b, x);
  }
  if (cols > rows) {
    for (int c = 0; c < cols; ++c) {
      double v = 0;
      for (int r = 0; r < rows; ++r) v += Jm[r * cols + c] * s.y[r];
      dq[c] = v;
    }
  }
}

void Kin::dls(std::span<const double> Jm, int rows, int cols, std::span<const double> e, double lambda,
              std::span<double> dq) const {
  normalSystem(Jm, rows, cols, e);
  dampedStep(Jm, rows, cols, lambda, dq);
}

std::vector<double> Kin::dls(std::span<const double> Jm, int rows, int cols, std::span<const double> e,
                             double lambda) const {
  std::vector<double> dq(cols);
  dls(Jm, rows, cols, e, lambda, dq);
  return dq;
}

bool Kin::holdAtLimits(std::span<const double> q, int rows, int m, double lambda) const {
  Scratch& s = scratch_;
  dampedStep(s.jac.J, rows, m, lambda, s.dq);
  bool held = false;
  for (int k = 0; k < m; ++k) {
    const int d = group.dofs[k];
    auto [lo, hi] = limits(d, q);
    if ((q[d] <= lo && s.dq[k] < 0) || (q[d] >= hi && s.dq[k] > 0)) {
      for (int r = 0; r < rows; ++r) s.jac.J[r * m + k] = 0;
      held = true;
    }
  }
  return held;
}

bool Kin::descend(const M4& target, const M4& tool, const IkOptions& o, double w, IkResult& res,
                  PoseErr& pe) const {
  Scratch& s = scratch_;
  const bool position = o.mode == IkOptions::Mode::position;
  const int rows = position ? 3 : 6;
  const int m = group.n;
  double c = poseCost(pe, w, position);
  double lambda = o.lambda;
  Fk& trial = s.trial;
  while (true) {
    if (V3::len(pe.ep) < o.tolP && (position || V3::len(pe.er) < o.tolR)) return true;
    if (res.iters >= o.maxIter) return false;
    fillJacobian(s.fk, tcpMat(s.fk, tool), s.jac.J);
    // Rows 4 to 6 weighted by w; in position mode the first three rows alone are the system.
    for (int r = 3; r < rows; ++r)
      for (int k = 0; k < m; ++k) s.jac.J[r * m + k] *= w;
    s.e[0] = pe.ep.x, s.e[1] = pe.ep.y, s.e[2] = pe.ep.z;
    s.e[3] = w * pe.er.x, s.e[4] = w * pe.er.y, s.e[5] = w * pe.er.z;
    ++res.iters;
    normalSystem(s.jac.J, rows, m, std::span<const double>(s.e.data(), rows));
    if (holdAtLimits(res.q, rows, m, lambda)) normalSystem(s.jac.J, rows, m, std::span<const double>(s.e.data(), rows));
    bool improved = false;
    for (int t = 0; t < 6 && !improved; ++t) {
      dampedStep(s.jac.J, rows, m, lambda, s.dq);
      double len = norm(s.dq);
      double scale = len > o.maxStep ? o.maxStep / len : 1.0;
      std::copy(res.q.begin(), res.q.end(), s.q2.begin());
      for (int k = 0; k < m; ++k) {
        const int d = group.dofs[k];
        double& v = s.q2[d];
        v += s.dq[k] * scale;
        // A revolute joint stepped past a limit is at the same angle a turn back: when that lies
        // within its limits the step goes on from there instead of stopping at the limit.
        if (!dofs[d].prismatic) {
          auto [lo, hi] = limits(d);
          if (v > hi && v - 2 * kPi >= lo)
            v -= 2 * kPi;
          else if (v < lo && v + 2 * kPi <= hi)
            v += 2 * kPi;
        }
      }
      clampQ(s.q2);
      fkForIk(s.q2, trial);
      PoseErr pe2 = poseError(target, tcpMat(trial, tool));
      double c2 = poseCost(pe2, w, position);
      if (c2 < c) {
        std::swap(res.q, s.q2);
        std::swap(s.fk, trial);
        pe = pe2;
        c = c2;
        lambda = std::max(0.4 * lambda, 1e-5);
        improved = true;
      } else {
        lambda = std::min(4 * lambda, 10.0);
      }
    }
    if (!improved) return false;
  }
}

IkResult Kin::ik(const M4& target, std::span<const double> seed, const M4& tool, const IkOptions& o) const {
  Scratch& s = scratch_;
  const bool position = o.mode == IkOptions::Mode::position;
  IkResult res;
  res.q.assign(seed.begin(), seed.end());
  s.q2.resize(seed.size());
  s.best.resize(seed.size());
  s.e.resize(6);
  s.dq.resize(group.n);
  fkForIk(res.q, s.fk);
  PoseErr pe = poseError(target, tcpMat(s.fk, tool));
  auto finish = [&](bool ok) {
    res.ep = V3::len(pe.ep);
    res.er = V3::len(pe.er);
    res.ok = ok;
    return res;
  };
  // A run that stalls close to the target still counts (by default within 0.1 mm and 1 mrad).
  auto close = [&] {
    return V3::len(pe.ep) < std::max(10 * o.tolP, 1e-4) && (position || V3::len(pe.er) < std::max(10 * o.tolR, 1e-3));
  };
  if (descend(target, tool, o, o.rotWeight, res, pe)) return finish(true);
  if (!position && !close() && res.iters < o.maxIter) {
    // A stall far from the target is mostly a local minimum at a singular configuration, which the
    // orientation error led the arm into. A second descent from the seed with orientation weighed
    // lightly lets the position lead, along another way that mostly avoids it; a pass at the full
    // weight then settles the orientation. The first stall point is kept when it stays the better pose.
    std::copy(res.q.begin(), res.q.end(), s.best.begin());
    const PoseErr stalled = pe;
    std::copy(seed.begin(), seed.end(), res.q.begin());
    fkForIk(res.q, s.fk);
    pe = poseError(target, tcpMat(s.fk, tool));
    if (descend(target, tool, o, kSecondDescentWeight, res, pe) || descend(target, tool, o, o.rotWeight, res, pe))
      return finish(true);
    if (poseCost(stalled, o.rotWeight, false) <= poseCost(pe, o.rotWeight, false)) {
      std::copy(s.best.begin(), s.best.end(), res.q.begin());
      pe = stalled;
    }
  }
  return finish(close());
}

IkResult Kin::ikGlobal(const M4& target, std::span<const double> seed, const M4& tool,
                       const IkOptions& options) const {
  // An attempt counts when it meets the tolerances; one that only stalled close by (ok all the
  // same) is kept in reserve in case no attempt does better.
  auto exact = [&](const IkResult& r) {
    return r.ok && r.ep < options.tolP && (options.mode == IkOptions::Mode::position || r.er < options.tolR);
  };
  auto better = [](const IkResult& a, const IkResult& b) {
    return a.ok != b.ok ? a.ok : a.ep + 0.1 * a.er < b.ep + 0.1 * b.er;
  };
  IkResult first = ik(target, seed, tool, options);
  if (exact(first)) {
    unwrap(first, seed);
    return first;
  }
  IkResult fallback = std::move(first);
  IkResult best;
  bool found = false;
  std::vector<double> start(seed.begin(), seed.end());
  for (int attempt = 0; attempt < options.restarts; ++attempt) {
    for (int d : group.dofs) {
      auto [lo, hi] = limits(d);
      std::uniform_real_distribution<double> u(std::max(lo, -kPi), std::min(hi, kPi));
      start[d] = u(rng_);
    }
    IkResult r = ik(target, start, tool, options);
    if (exact(r)) {
      r.dist = 0;
      for (int d : group.dofs) r.dist += std::abs(r.q[d] - seed[d]);
      if (!found || r.dist < best.dist) best = std::move(r);
      found = true;
      if (attempt > 6) break;
    } else if (better(r, fallback)) {
      fallback = std::move(r);
    }
  }
  IkResult& out = found ? best : fallback;
  if (out.ok) unwrap(out, seed);
  return std::move(out);
}

void Kin::unwrap(IkResult& result, std::span<const double> seed) const {
  for (int d : group.dofs) {
    if (dofs[d].prismatic) continue;
    auto [lo, hi] = limits(d);
    double& v = result.q[d];
    while (v - seed[d] > kPi && v - 2 * kPi >= lo) v -= 2 * kPi;
    while (seed[d] - v > kPi && v + 2 * kPi <= hi) v += 2 * kPi;
  }
}

}  // namespace vantor
