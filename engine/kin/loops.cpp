/*
 * Builds closed loops from the model's definitions and solves the passive joint values that keep
 * each rod at its length. build checks the definitions, gives every accepted joint its place in a
 * loop and then collects the joints that drive it. solve walks the driving coordinates from the
 * last closed position to the new one and runs newton at each step, which relies on residuals for
 * the errors and their derivatives. jacobian reuses those derivatives to express passive joint
 * motion in terms of the group's columns. The scratch vectors are members shared by newton, solve
 * and jacobian, so these calls must not overlap on one object.
 */
#include "engine/kin/loops.h"

#include <algorithm>
#include <cmath>

#include "engine/core/dense.h"
#include "engine/kin/kinematics.h"

namespace vantor {

namespace {

// World velocity of point P for a unit move of joint entry e posed at JF.
V3 pointRate(const KinJoint& e, const M4& JF, const V3& P) {
  // The axis is normalized after the transform, so the rate is per unit of joint travel whatever
  // the length of the stored axis. A prismatic joint moves every point alike; any other type gives
  // axis × lever arm.
  V3 a = V3::normalize(M4::transformDirection(JF, e.axis));
  if (e.type == KinType::prismatic) return a;
  return V3::cross(a, P - M4::getTranslation(JF));
}

void markAncestors(const Kin& kin, int link, std::vector<uint8_t>& anc) {
  anc.assign(kin.J.size(), 0);
  // The step bound ends the walk even if the parent links formed a cycle.
  for (int cur = link, steps = 0; cur >= 0 && steps <= static_cast<int>(kin.J.size()); ++steps) {
    int e = kin.parentJ[cur];
    if (e < 0) break;
    anc[e] = 1;
    cur = kin.J[e].p;
  }
}

}  // namespace

std::optional<Loops> Loops::build(Kin& kin, std::vector<std::string>& warnings) {
  Loops out;
  // Every joint entry starts with lp = -1, so the taken test below can look up any entry before a
  // loop has claimed it.
  out.refs_.assign(kin.J.size(), {});
  for (const auto& def : kin.model->loops) {
    std::vector<int> joints;
    bool valid = true;
    for (const auto& name : def.joints) {
      int found = -1;
      for (int e = 0; e < static_cast<int>(kin.J.size()); ++e)
        if (kin.J[e].name == name) {
          found = e;
          break;
        }
      // refs_ is only filled once a definition is accepted, so a joint repeated inside the same
      // definition has to be found in joints itself.
      bool taken = found >= 0 && (out.refs_[found].lp >= 0 || std::count(joints.begin(), joints.end(), found));
      if (found < 0 || kin.J[found].type == KinType::fixed || taken) {
        valid = false;
        break;
      }
      joints.push_back(found);
    }
    // Exactly one rod per joint keeps the derivative matrix square, which newton and jacobian need
    // to invert it.
    if (!valid || joints.empty() || def.distances.size() != joints.size()) {
      warnings.push_back("wb_loop ignored: one of its joints is not a moving joint of the tree");
      continue;
    }
    KinLoop lp;
    lp.joints = joints;
    for (const auto& d : def.distances) {
      LoopCon c;
      c.a = kin.linkIndex(d.link1);
      c.b = kin.linkIndex(d.link2);
      c.pa = d.xyz1;
      c.pb = d.xyz2;
      c.L = d.length;
      markAncestors(kin, c.a, c.ancA);
      markAncestors(kin, c.b, c.ancB);
      lp.cons.push_back(std::move(c));
    }
    lp.val.assign(joints.size(), 0.0);
    int index = static_cast<int>(out.loops.size());
    for (int k = 0; k < static_cast<int>(joints.size()); ++k) out.refs_[joints[k]] = {index, k};
    out.loops.push_back(std::move(lp));
  }
  // Drivers last: a joint of a later loop is no driver of an earlier one.
  for (KinLoop& lp : out.loops) {
    for (int e = 0; e < static_cast<int>(kin.J.size()); ++e) {
      const KinJoint& j = kin.J[e];
      bool above = false;
      for (const LoopCon& c : lp.cons) above = above || c.ancA[e] || c.ancB[e];
      // A mimic joint with factor 0 never moves, so it cannot drive the loop.
      bool drives = j.dof >= 0 || (j.mimic.dof >= 0 && j.mimic.mul != 0);
      if (!above || out.refs_[e].lp >= 0 || j.type == KinType::fixed || !drives) continue;
      lp.drv.push_back(e);
      int d = j.dof >= 0 ? j.dof : j.mimic.dof;
      // Several drivers can share one degree of freedom, for instance a joint and its mimic; it is
      // listed once.
      if (std::find(lp.dofs.begin(), lp.dofs.end(), d) == lp.dofs.end()) lp.dofs.push_back(d);
    }
    std::sort(lp.dofs.begin(), lp.dofs.end());
  }
  if (out.loops.empty()) return std::nullopt;
  // Written only when at least one loop was built; with none, the entries of kin stay untouched.
  for (int e = 0; e < static_cast<int>(kin.J.size()); ++e) kin.J[e].loop = out.refs_[e];
  return out;
}

double Loops::value(int entry) const {
  const LoopRef& r = refs_[entry];
  return r.lp >= 0 ? loops[r.lp].val[r.k] : 0.0;
}

int Loops::chainDofs(int entry) const {
  const LoopRef& r = refs_[entry];
  // Only the first joint of a loop reports the count and the others give 0, so a sum over all its
  // joints counts the loop once.
  return r.lp >= 0 && r.k == 0 ? static_cast<int>(loops[r.lp].dofs.size()) : 0;
}

void Loops::residuals(const Kin& kin, const KinLoop& loop, const Fk& fk, std::span<double> r,
                      std::span<double> D) const {
  const int m = static_cast<int>(loop.joints.size());
  for (int i = 0; i < m; ++i) {
    const LoopCon& c = loop.cons[i];
    V3 PA = M4::transformPoint(fk.L[c.a], c.pa), PB = M4::transformPoint(fk.L[c.b], c.pb);
    V3 d = PA - PB;
    double len = V3::len(d);
    // Coincident points have no direction; the tiny length avoids dividing by zero and leaves u at
    // zero.
    if (len == 0) len = 1e-12;
    V3 u = d * (1 / len);
    r[i] = len - c.L;
    for (int k = 0; k < m; ++k) {
      int e = loop.joints[k];
      double v = 0;
      // The rod length changes by u · (velocity of PA − velocity of PB). A revolute joint above
      // both links turns the rod as a whole, and its two terms cancel.
      if (c.ancA[e]) v += V3::dot(u, pointRate(kin.J[e], fk.JF[e], PA));
      if (c.ancB[e]) v -= V3::dot(u, pointRate(kin.J[e], fk.JF[e], PB));
      D[i * m + k] = v;
    }
  }
}

bool Loops::newton(const Kin& kin, KinLoop& loop, std::span<const double> q) {
  const int m = static_cast<int>(loop.joints.size());
  r_.resize(m);
  D_.resize(m * m);
  inv_.resize(m * m);
  work_.resize(m * m);
  rate_.resize(m);
  ++loop.newtonRuns;
  for (int it = 0; it < MAX_NEWTON; ++it) {
    kin.fkTree(q, fk_);
    residuals(kin, loop, fk_, r_, D_);
    double worst = 0;
    for (double v : r_) worst = std::max(worst, std::abs(v));
    // Tested before the inverse, so a loop that is already closed returns without changing val.
    if (worst < TOL) return true;
    GM::inverse(D_, m, inv_, work_);
    double len = 0;
    for (int i = 0; i < m; ++i) {
      double v = 0;
      for (int k = 0; k < m; ++k) v -= inv_[i * m + k] * r_[k];
      // A singular matrix can show up here as a non-finite correction; returning now keeps it out
      // of val.
      if (!std::isfinite(v)) return false;
      rate_[i] = v;
      len += v * v;
    }
    len = std::sqrt(len);
    // Limits the length of the whole correction and keeps its direction: a length of 0.5 is scaled
    // by 0.2 / 0.5 = 0.4.
    double scale = len > MAX_DX ? MAX_DX / len : 1.0;
    for (int i = 0; i < m; ++i) loop.val[i] += rate_[i] * scale;
  }
  return false;
}

void Loops::solve(const Kin& kin, std::span<const double> q) {
  const size_t n = q.size();
  for (KinLoop& loop : loops) {
    // An unchanged q is not solved again, even if its last solve failed.
    if (loop.solved && std::equal(q.begin(), q.end(), loop.q.begin(), loop.q.end())) continue;
    // On the first solve, or after the number of coordinates changed, the walk starts from all
    // zeros.
    if (loop.qOk.size() != n) {
      loop.qOk.assign(n, 0.0);
      loop.valOk.assign(loop.joints.size(), 0.0);
    }
    startQ_.assign(loop.qOk.begin(), loop.qOk.end());
    startVal_.assign(loop.valOk.begin(), loop.valOk.end());
    double change = 0;
    for (int d : loop.dofs) change = std::max(change, std::abs(q[d] - startQ_[d]));
    // A largest change of 0.35 gives ceil(3.5) = 4 steps. Beyond a change of 10 the cap of 100
    // holds and the steps grow longer instead.
    int steps = std::clamp(static_cast<int>(std::ceil(change / STEP)), 1, MAX_STEPS);
    loop.val = startVal_;
    bool ok = true;
    qs_.resize(n);
    for (int s = 1; s <= steps && ok; ++s) {
      // The last step copies q itself, so no interpolation rounding remains in the position that
      // is solved.
      if (s == steps)
        std::copy(q.begin(), q.end(), qs_.begin());
      else
        for (size_t i = 0; i < n; ++i) qs_[i] = startQ_[i] + (q[i] - startQ_[i]) * s / steps;
      ok = newton(kin, loop, qs_);
    }
    loop.lastSteps = steps;
    loop.fail = !ok;
    if (ok) {
      loop.qOk.assign(q.begin(), q.end());
      loop.valOk = loop.val;
    } else {
      // A failed walk falls back to the last closing values. qOk and valOk stay as they were, so
      // the next solve starts from a closed position again.
      loop.val = startVal_;
    }
    loop.q.assign(q.begin(), q.end());
    loop.solved = true;
  }
}

void Loops::groupDofs(const Kin& kin, const std::vector<int>& chain, std::vector<int>& dofs) const {
  for (const KinLoop& loop : loops) {
    bool touches = false;
    // The pointer difference is the loop's index in loops.
    for (int e : chain) touches = touches || refs_[e].lp == &loop - loops.data();
    if (!touches) continue;
    for (int d : loop.dofs)
      if (std::find(dofs.begin(), dofs.end(), d) == dofs.end()) dofs.push_back(d);
  }
  (void)kin;
  std::sort(dofs.begin(), dofs.end());
}

// J must already hold the tree's part, since this only adds to it. fk has to be the pose at which
// the derivatives are wanted.
void Loops::jacobian(const Kin& kin, std::span<double> J, const Fk& fk, const V3& point) {
  const KinGroup& g = kin.group;
  const int ng = g.n;
  for (const KinLoop& loop : loops) {
    bool touches = false;
    for (int e : loop.joints) touches = touches || g.inChain[e];
    if (!touches) continue;
    const int m = static_cast<int>(loop.joints.size());
    r_.resize(m);
    D_.resize(m * m);
    inv_.resize(m * m);
    work_.resize(m * m);
    residuals(kin, loop, fk, r_, D_);
    GM::inverse(D_, m, inv_, work_);
    // Cq: the constraints' derivatives with respect to the group's columns, through the drivers.
    cq_.assign(static_cast<size_t>(m) * ng, 0.0);
    for (int i = 0; i < m; ++i) {
      const LoopCon& c = loop.cons[i];
      V3 PA = M4::transformPoint(fk.L[c.a], c.pa), PB = M4::transformPoint(fk.L[c.b], c.pb);
      V3 d = PA - PB;
      double len = V3::len(d);
      V3 u = d * (1 / (len == 0 ? 1e-12 : len));
      for (int e : loop.drv) {
        const KinJoint& j = kin.J[e];
        if (j.isAim) continue;
        int dof = j.dof >= 0 ? j.dof : j.mimic.dof;
        int col = g.col[dof];
        // A driver outside the group has no column and counts as held still.
        if (col < 0) continue;
        double k = j.dof >= 0 ? 1.0 : j.mimic.mul;
        double v = 0;
        if (c.ancA[e]) v += V3::dot(u, pointRate(j, fk.JF[e], PA));
        if (c.ancB[e]) v -= V3::dot(u, pointRate(j, fk.JF[e], PB));
        // Added rather than assigned because drivers sharing a degree of freedom share a column; a
        // mimic with factor 0.5 adds half its rate.
        cq_[i * ng + col] += k * v;
      }
    }
    // dθ/dq = −Ct⁻¹·Cq, one row per loop joint.
    rate_.assign(static_cast<size_t>(m) * ng, 0.0);
    for (int k = 0; k < m; ++k)
      for (int col = 0; col < ng; ++col) {
        double v = 0;
        for (int i = 0; i < m; ++i) v -= inv_[k * m + i] * cq_[i * ng + col];
        rate_[k * ng + col] = v;
      }
    for (int k = 0; k < m; ++k) {
      int e = loop.joints[k];
      // A loop joint off the group's chain still shapes the rates of the others through the
      // inverse, but does not itself move the point.
      if (!g.inChain[e]) continue;
      const KinJoint& j = kin.J[e];
      V3 a = V3::normalize(M4::transformDirection(fk.JF[e], j.axis));
      bool prismatic = j.type == KinType::prismatic;
      V3 v = prismatic ? a : V3::cross(a, point - M4::getTranslation(fk.JF[e]));
      V3 w = prismatic ? V3{} : a;
      for (int col = 0; col < ng; ++col) {
        double rt = rate_[k * ng + col];
        if (rt == 0) continue;
        for (int r = 0; r < 3; ++r) {
          J[r * ng + col] += v[r] * rt;
          J[(r + 3) * ng + col] += w[r] * rt;
        }
      }
    }
  }
}

bool Loops::kinematic(int d, std::span<const int> segmentDofs) const {
  // A coordinate that is modelled as a body is excluded first, even when it also drives a loop.
  if (std::find(segmentDofs.begin(), segmentDofs.end(), d) != segmentDofs.end()) return false;
  for (const KinLoop& loop : loops)
    if (std::find(loop.dofs.begin(), loop.dofs.end(), d) != loop.dofs.end()) return true;
  return false;
}

}  // namespace vantor
