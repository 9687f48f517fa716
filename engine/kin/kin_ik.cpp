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

double norm(std::span<const double> v) {
  double s = 0;
  for (double x : v) s += x * x;
  return std::sqrt(s);
}

}  // namespace

void Kin::dls(std::span<const double> Jm, int rows, int cols, std::span<const double> e, double lambda,
              std::span<double> dq) const {
  Scratch& s = scratch_;
  const double l2 = lambda * lambda;
  const int k = std::min(rows, cols);  // size of the system solved
  s.a.resize(k * k);
  s.inv.resize(k * k);
  s.work.resize(k * k);
  s.jte.resize(std::max(rows, cols));
  if (cols <= rows) {
    // (JᵀJ + λ²I) dq = Jᵀe
    for (int i = 0; i < cols; ++i) {
      for (int j = i; j < cols; ++j) {
        double v = 0;
        for (int r = 0; r < rows; ++r) v += Jm[r * cols + i] * Jm[r * cols + j];
        s.a[i * cols + j] = s.a[j * cols + i] = v;
      }
      s.a[i * cols + i] += l2;
      double v = 0;
      for (int r = 0; r < rows; ++r) v += Jm[r * cols + i] * e[r];
      s.jte[i] = v;
    }
    GM::inverse(s.a, cols, s.inv, s.work);
    GM::mulVec(s.inv, cols, cols, std::span<const double>(s.jte.data(), cols), dq);
  } else {
    // dq = Jᵀ (JJᵀ + λ²I)⁻¹ e
    for (int i = 0; i < rows; ++i) {
      for (int j = i; j < rows; ++j) {
        double v = 0;
        for (int c = 0; c < cols; ++c) v += Jm[i * cols + c] * Jm[j * cols + c];
        s.a[i * rows + j] = s.a[j * rows + i] = v;
      }
      s.a[i * rows + i] += l2;
    }
    GM::inverse(s.a, rows, s.inv, s.work);
    GM::mulVec(s.inv, rows, rows, e.subspan(0, rows), std::span<double>(s.jte.data(), rows));
    for (int c = 0; c < cols; ++c) {
      double v = 0;
      for (int r = 0; r < rows; ++r) v += Jm[r * cols + c] * s.jte[r];
      dq[c] = v;
    }
  }
}

std::vector<double> Kin::dls(std::span<const double> Jm, int rows, int cols, std::span<const double> e,
                             double lambda) const {
  std::vector<double> dq(cols);
  dls(Jm, rows, cols, e, lambda, dq);
  return dq;
}

IkResult Kin::ik(const M4& target, std::span<const double> seed, const M4& tool, const IkOptions& options) const {
  return ikWith(target, seed, tool, options, scratch_);
}

IkResult Kin::ikWith(const M4& target, std::span<const double> seed, const M4& tool, const IkOptions& o,
                     Scratch& s) const {
  const bool position = o.mode == IkOptions::Mode::position;
  const int rows = position ? 3 : 6;
  const int m = group.n;
  const double w = o.rotWeight;
  IkResult res;
  res.q.assign(seed.begin(), seed.end());
  s.q2.resize(seed.size());
  s.e.resize(6);
  s.dq.resize(m);

  fk(res.q, s.fk);
  PoseErr pe = poseError(target, tcpMat(s.fk, tool));
  auto costOf = [&](const PoseErr& p) {
    double c = V3::dot(p.ep, p.ep);
    return position ? c : c + w * w * V3::dot(p.er, p.er);
  };
  double c = costOf(pe);
  double lambda = o.lambda;
  Fk& trial = s.jac.fk;  // the Jacobian copies its pose in, so its buffer is free between evaluations

  auto finish = [&](bool ok) {
    res.ep = V3::len(pe.ep);
    res.er = V3::len(pe.er);
    res.ok = ok;
    return res;
  };
  while (res.iters < o.maxIter) {
    if (V3::len(pe.ep) < o.tolP && (position || V3::len(pe.er) < o.tolR)) return finish(true);
    jacobian(res.q, tool, s.jac, &s.fk);
    // Rows 4 to 6 weighted by w; in position mode the first three rows alone are the system.
    for (int r = 3; r < rows; ++r)
      for (int k = 0; k < m; ++k) s.jac.J[r * m + k] *= w;
    s.e[0] = pe.ep.x, s.e[1] = pe.ep.y, s.e[2] = pe.ep.z;
    s.e[3] = w * pe.er.x, s.e[4] = w * pe.er.y, s.e[5] = w * pe.er.z;
    ++res.iters;
    bool improved = false;
    for (int t = 0; t < 6 && !improved; ++t) {
      dls(s.jac.J, rows, m, std::span<const double>(s.e.data(), rows), lambda, s.dq);
      double len = norm(s.dq);
      double scale = len > o.maxStep ? o.maxStep / len : 1.0;
      std::copy(res.q.begin(), res.q.end(), s.q2.begin());
      for (int k = 0; k < m; ++k) s.q2[group.dofs[k]] += s.dq[k] * scale;
      clampQ(s.q2);
      fk(s.q2, trial);
      PoseErr pe2 = poseError(target, tcpMat(trial, tool));
      double c2 = costOf(pe2);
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
    if (!improved) break;
  }
  return finish(V3::len(pe.ep) < std::max(10 * o.tolP, 1e-4) &&
                (position || V3::len(pe.er) < std::max(10 * o.tolR, 1e-3)));
}

IkResult Kin::ikGlobal(const M4& target, std::span<const double> seed, const M4& tool,
                       const IkOptions& options) const {
  IkResult first = ik(target, seed, tool, options);
  if (first.ok) {
    unwrap(first, seed);
    return first;
  }
  IkResult bestFail = std::move(first);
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
    if (r.ok) {
      r.dist = 0;
      for (int d : group.dofs) r.dist += std::abs(r.q[d] - seed[d]);
      if (!found || r.dist < best.dist) best = std::move(r);
      found = true;
      if (attempt > 6) break;
    } else if (r.ep + 0.1 * r.er < bestFail.ep + 0.1 * bestFail.er) {
      bestFail = std::move(r);
    }
  }
  if (!found) return bestFail;
  unwrap(best, seed);
  return best;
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
