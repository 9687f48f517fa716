/*
 * Turns a robot model into flat arrays of links, joint entries and degrees of freedom, and
 * computes poses, Jacobians and limits from them. Building fills the arrays in dependency order;
 * choosing a group then fixes which joints form the chain and which Jacobian column each degree of
 * freedom gets. A pose query closes the loops, walks the joint entries from parent to child, and
 * finally turns the aim joints. The Jacobian is read off the joint frames that this walk leaves
 * behind. Const calls share mutable scratch and loop state, so they must not overlap.
 */
#include "engine/kin/kinematics.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>

#include "engine/core/error.h"
#include "engine/core/pose.h"
#include "engine/kin/rigid.h"

namespace vantor {

namespace {

constexpr double kPi = std::numbers::pi;
constexpr int kMaxMimicLinks = 10;

// Joint types without a case here are posed as fixed, so no joint value moves them.
KinType kinType(JointType type) {
  switch (type) {
    case JointType::revolute: return KinType::revolute;
    case JointType::continuous: return KinType::continuous;
    case JointType::prismatic: return KinType::prismatic;
    default: return KinType::fixed;
  }
}

}  // namespace

std::string degreeUnit(double radians) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.1f°", deg(radians));
  return buf;
}

Kin::Kin(std::shared_ptr<const RobotModel> m) : model(std::move(m)), rng_(std::random_device{}()) { build(); }

int Kin::linkIndex(std::string_view name) const {
  auto it = li.find(std::string(name));
  return it == li.end() ? -1 : it->second;
}

// The steps depend on each other: link indices come before joint entries, degrees of freedom
// before mimics, entries before limits, and the aim reference points last because they need a
// forward pass.
void Kin::build() {
  const RobotModel& md = *model;
  linkNames.clear();
  li.clear();
  for (const auto& [name, link] : md.links) {
    li.emplace(name, static_cast<int>(linkNames.size()));
    linkNames.push_back(name);
  }
  rootIdx_ = linkIndex(md.root);
  dofs.clear();
  dofIndex.clear();
  J.clear();
  couples.clear();
  aims.clear();
  warnings.clear();
  loops.reset();
  group = {};

  std::vector<const Joint*> order;
  for (const OrderEntry& entry : URDF::order(md))
    if (const Joint* j = md.joints.get(entry.joint)) order.push_back(j);
  auto isMimicOfExisting = [&](const Joint& j) { return j.mimic && md.joints.contains(j.mimic->joint); };

  // Degrees of freedom first, so that mimics can point at sources later in the traversal.
  for (const Joint* entry : order) {
    const Joint& j = *entry;
    // A mimic whose source joint is not in the model counts as independent here and gets its own
    // degree of freedom.
    if (!isMoving(j.type) || isMimicOfExisting(j) || dofIndex.count(j.name)) continue;
    dofIndex.emplace(j.name, static_cast<int>(dofs.size()));
    dofs.push_back({j.name, -1, j.type == JointType::prismatic});
  }
  n = static_cast<int>(dofs.size());

  for (const Joint* entry : order) {
    const Joint& j = *entry;
    KinJoint e;
    // Points into the shared model, which stays alive as long as this Kin holds it.
    e.j = &j;
    e.name = j.name;
    e.p = linkIndex(j.parent);
    e.c = linkIndex(j.child);
    e.type = kinType(j.type);
    e.axis = V3::normalize(j.axis);
    e.origin = poseMat(j.origin);
    if (e.type != KinType::fixed) {
      if (isMimicOfExisting(j)) {
        KinMimic mm{-1, j.mimic->multiplier, j.mimic->offset};
        std::string src = j.mimic->joint;
        // Folds a chain of mimics into one relation to a real degree of freedom. With A = 2·B + 1
        // and B = 3·C + 0.5, the offset becomes 1 + 2·0.5 = 2 and then the multiplier 6, so A =
        // 6·C + 2. The offset must be updated first, since it uses the old multiplier. The step
        // cap ends circular references, and a mimic left without a source becomes fixed.
        for (int step = 0; step < kMaxMimicLinks; ++step) {
          if (auto d = dofIndex.find(src); d != dofIndex.end()) {
            mm.dof = d->second;
            break;
          }
          const Joint* s = md.joints.get(src);
          if (!s || !isMoving(s->type) || !isMimicOfExisting(*s)) break;
          mm.off += mm.mul * s->mimic->offset;
          mm.mul *= s->mimic->multiplier;
          src = s->mimic->joint;
        }
        if (mm.dof >= 0)
          e.mimic = mm;
        else
          e.type = KinType::fixed;
      } else {
        e.dof = dofIndex.at(j.name);
        if (dofs[e.dof].joint < 0) dofs[e.dof].joint = static_cast<int>(J.size());
      }
    }
    for (int a = 0; a < 3; ++a) {
      int b = (a + 1) % 3, c = (a + 2) % 3;
      // Exact comparison is intended: a slightly tilted axis keeps ax at -1 and takes the general
      // rotation. For (0, 0, -1) this gives ax = 2 and axSign = -1.
      if (e.axis[b] == 0 && e.axis[c] == 0 && std::abs(e.axis[a]) == 1) {
        e.ax = a;
        e.axSign = e.axis[a];
      }
    }
    J.push_back(std::move(e));
  }
  // Needs J and dofs[d].joint filled in, because jointLimits reaches the model's joint through
  // them.
  ownLimits_.clear();
  for (int d = 0; d < n; ++d) ownLimits_.push_back(jointLimits(d));

  parentJ.assign(linkNames.size(), -1);
  for (int i = 0; i < static_cast<int>(J.size()); ++i)
    if (J[i].c >= 0) parentJ[J[i].c] = i;

  if (!md.loops.empty()) loops = Loops::build(*this, warnings);

  for (const auto& c : md.couples) {
    auto a = dofIndex.find(c.joint), b = dofIndex.find(c.ref);
    // Skips pairs where either name has no degree of freedom of its own, such as a resolved mimic,
    // or where both are the same one.
    if (a == dofIndex.end() || b == dofIndex.end() || a->second == b->second) continue;
    couples.push_back({a->second, b->second, c.lower, c.upper});
  }

  for (const auto& aim : md.aims) {
    int tl = linkIndex(aim.link);
    if (tl < 0) continue;
    for (int i = 0; i < static_cast<int>(J.size()); ++i) {
      JointType t = J[i].j->type;
      if (J[i].name != aim.joint || (t != JointType::revolute && t != JointType::continuous)) continue;
      J[i].isAim = true;
      J[i].aim = {tl, aim.xyz, {}, aim.offset};
      aims.push_back(i);
    }
  }
  group.base = group.tip = md.root;
  group.tipIdx = rootIdx_;
  group.col.assign(n, -1);
  group.inChain.assign(J.size(), 0);

  if (!aims.empty()) {
    std::vector<double> zero(n, 0.0);
    // Raw, because solveAims would read the r0 values that are only being set below.
    Fk f = fk(zero, true);
    for (int i : aims) {
      KinJoint& e = J[i];
      if (!f.has[e.aim.tl]) continue;
      V3 world = M4::transformPoint(f.L[e.aim.tl], e.aim.pt);
      e.aim.r0 = M4::transformPoint(matT(f.JF[i]), world);
    }
  }
}

void Kin::fkTree(std::span<const double> q, Fk& out) const { poseEntries(q, out, nullptr); }

// Entries must come parents first, since each one reads the link pose written before it. A null
// only means every entry. The has flags are reset on each call, so links not reached count as
// unposed, but their old matrices and joint frames stay in out and must not be read.
void Kin::poseEntries(std::span<const double> q, Fk& out, const std::vector<int>* only) const {
  const size_t nl = linkNames.size();
  out.L.resize(nl);
  out.JF.resize(J.size());
  out.has.assign(nl, 0);
  const int root = rootIdx_;
  if (root >= 0) {
    out.L[root] = placement;
    out.has[root] = 1;
  }
  const size_t count = only ? only->size() : J.size();
  // The joint angles' sines and cosines first: they do not depend on each other, so computing
  // them apart from the chain of products lets the processor overlap them.
  trig_.resize(2 * J.size());
  for (size_t k = 0; k < count; ++k) {
    const size_t i = only ? (*only)[k] : k;
    const KinJoint& e = J[i];
    if (e.type == KinType::revolute || e.type == KinType::continuous)
      sinCos(jointValue(static_cast<int>(i), q), trig_[2 * i], trig_[2 * i + 1]);
  }
  for (size_t k = 0; k < count; ++k) {
    const size_t i = only ? (*only)[k] : k;
    const KinJoint& e = J[i];
    const M4& P = e.p >= 0 && out.has[e.p] ? out.L[e.p] : placement;
    M4& F = out.JF[i];
    rigidMul(P, e.origin, F);
    // The joint frame is still stored, but there is no child link to pose.
    if (e.c < 0) continue;
    M4& C = out.L[e.c];
    out.has[e.c] = 1;
    switch (e.type) {
      case KinType::fixed:
        C = F;
        break;
      case KinType::prismatic:
        C = F;
        translateAlong(C, e.axis, jointValue(static_cast<int>(i), q));
        break;
      default: {
        const double s = trig_[2 * i], c = trig_[2 * i + 1];
        if (e.ax >= 0) {
          // Turning by an angle about a negative axis equals turning by its opposite about the
          // positive one, so only the sine changes sign.
          rotateInto(F, C, e.ax, static_cast<float>(c), static_cast<float>(e.axSign * s));
        } else {
          C = F;
          rotateAbout(C, e.axis, c, s);
        }
      }
    }
  }
}

// Runs after the tree pass and overwrites its result for each aimed link and the links directly
// below it. Each aim turns its joint so that the target point, projected onto the plane across the
// axis, lines up with its direction at the zero pose.
void Kin::solveAims(Fk& out) const {
  for (int i : aims) {
    const KinJoint& e = J[i];
    if (e.c < 0 || !out.has[e.aim.tl]) continue;
    const M4& P = e.p >= 0 && out.has[e.p] ? out.L[e.p] : placement;
    M4& F = out.JF[i];
    // An earlier aim may have moved the parent since the tree pass, so the joint frame is computed
    // again.
    rigidMul(P, e.origin, F);
    V3 world = M4::transformPoint(out.L[e.aim.tl], e.aim.pt);
    V3 pt = M4::transformPoint(matT(F), world);
    const V3& nrm = e.axis;
    V3 r0p = e.aim.r0 - nrm * V3::dot(e.aim.r0, nrm);
    V3 r1 = pt - nrm * V3::dot(pt, nrm);
    double l0 = V3::len(r0p), l1 = V3::len(r1);
    // A point on the axis gives no direction to turn to; the link then keeps its pose from the
    // tree pass.
    if (l0 < 1e-9 || l1 < 1e-9) continue;
    double angle = std::atan2(V3::dot(V3::cross(r0p, r1), nrm), V3::dot(r0p, r1));
    // Corrects for a sight line that passes the axis at a distance. With off 0.1, l0 0.2 and l1
    // 0.1 it adds 90° − 30° = 60°. The clamp keeps asin defined when the target is nearer than the
    // offset.
    if (e.aim.off != 0)
      angle += std::asin(clamp(e.aim.off / l1, -1, 1)) - std::asin(clamp(e.aim.off / l0, -1, 1));
    M4& C = out.L[e.c];
    C = F;
    rotateAbout(C, nrm, std::cos(angle), std::sin(angle));
    for (size_t k = i + 1; k < J.size(); ++k) {
      const KinJoint& d = J[k];
      if (d.p != e.c || d.c < 0) continue;
      rigidMul(C, d.origin, out.JF[k]);
      out.L[d.c] = out.JF[k];
    }
  }
}

void Kin::fkForIk(std::span<const double> q, Fk& out) const {
  if (loops || !aims.empty())
    fk(q, out);
  else
    poseEntries(q, out, &group.path);
}

void Kin::fk(std::span<const double> q, Fk& out, bool raw) const {
  // Must precede the tree pass, which reads the solved loop values through jointValue; the aims
  // come last because they need posed target links.
  if (loops) loops->solve(*this, q);
  fkTree(q, out);
  if (!raw && !aims.empty()) solveAims(out);
}

Fk Kin::fk(std::span<const double> q, bool raw) const {
  Fk out;
  fk(q, out, raw);
  return out;
}

M4 Kin::linkMat(const Fk& f, std::string_view name) const {
  int i = linkIndex(name);
  if (i < 0 || i >= static_cast<int>(f.has.size()) || !f.has[i])
    throw Error("link \"" + std::string(name) + "\" has no pose");
  return f.L[i];
}

// The new group is built aside and moved in at the end, so a throw leaves the current group as it
// was. Equal base and tip give an empty chain. The returned reference is to the member, so the
// next call changes what it shows.
const KinGroup& Kin::setGroup(const std::string& base, const std::string& tip) {
  const std::string message = "\"" + tip + "\" is not a descendant of \"" + base + "\"";
  int b = linkIndex(base), t = linkIndex(tip);
  if (b < 0) throw Error("no link called " + base);
  if (t < 0) throw Error("no link called " + tip);
  KinGroup g;
  g.base = base;
  g.tip = tip;
  g.tipIdx = t;
  // A walk longer than the joint list can only come from a malformed tree; it fails like a miss.
  for (int cur = t, steps = 0; cur != b; ++steps) {
    int e = parentJ[cur];
    if (e < 0 || steps > static_cast<int>(J.size())) throw Error(message);
    g.chain.push_back(e);
    cur = J[e].p;
    if (cur < 0) throw Error(message);
  }
  std::reverse(g.chain.begin(), g.chain.end());
  // Unlike the chain, this walk continues past the base up to the root, because the poses of the
  // chain depend on those joints too.
  for (int cur = g.tipIdx, steps = 0; cur >= 0 && parentJ[cur] >= 0 && steps <= static_cast<int>(J.size()); ++steps) {
    g.path.push_back(parentJ[cur]);
    cur = J[parentJ[cur]].p;
  }
  std::reverse(g.path.begin(), g.path.end());
  for (int e : g.chain) {
    // A mimic contributes its source, and a source shared by several joints is listed once, so
    // columns follow first appearance along the chain.
    int d = J[e].dof >= 0 ? J[e].dof : J[e].mimic.dof;
    if (d >= 0 && std::find(g.dofs.begin(), g.dofs.end(), d) == g.dofs.end()) g.dofs.push_back(d);
  }
  if (loops) loops->groupDofs(*this, g.chain, g.dofs);
  // Counted only after the loops have had their turn at g.dofs, so that g.n and the columns match
  // the final list.
  g.n = static_cast<int>(g.dofs.size());
  g.col.assign(n, -1);
  for (int k = 0; k < g.n; ++k) g.col[g.dofs[k]] = k;
  g.inChain.assign(J.size(), 0);
  for (int e : g.chain) g.inChain[e] = 1;
  group = std::move(g);
  return group;
}

void Kin::jacobian(std::span<const double> q, const M4& tool, Jacobian& out, const Fk* given) const {
  if (given)
    out.fk = *given;
  else
    fk(q, out.fk);
  out.m = group.n;
  out.T = tcpMat(out.fk, tool);
  fillJacobian(out.fk, out.T, out.J);
}

// Contributions are added, not assigned, because a joint and its mimics share a column. A revolute
// joint about z with the tool 0.5 along x gives (0, 0.5, 0, 0, 0, 1); a mimic multiplier of 2
// would double that. The layout depends on group.n, so a result is valid only for the group it was
// made with.
void Kin::fillJacobian(const Fk& f, const M4& T, std::vector<double>& out) const {
  const int m = group.n;
  out.assign(6 * static_cast<size_t>(m), 0.0);
  const V3 pt = M4::getTranslation(T);
  double* Jm = out.data();
  for (int e : group.chain) {
    const KinJoint& j = J[e];
    if (j.type == KinType::fixed) continue;
    int d = j.dof >= 0 ? j.dof : j.mimic.dof;
    if (d < 0) continue;
    int c = group.col[d];
    if (c < 0) continue;
    double k = j.dof >= 0 ? 1.0 : j.mimic.mul;
    const M4& F = f.JF[e];
    V3 a = V3::normalize(M4::transformDirection(F, j.axis));
    if (j.type == KinType::prismatic) {
      for (int r = 0; r < 3; ++r) Jm[r * m + c] += a[r] * k;
    } else {
      V3 v = V3::cross(a, pt - M4::getTranslation(F));
      for (int r = 0; r < 3; ++r) {
        Jm[r * m + c] += v[r] * k;
        Jm[(r + 3) * m + c] += a[r] * k;
      }
    }
  }
  if (loops) loops->jacobian(*this, out, f, pt);
}

Jacobian Kin::jacobian(std::span<const double> q, const M4& tool, const Fk* given) const {
  Jacobian out;
  jacobian(q, tool, out, given);
  return out;
}

std::pair<double, double> Kin::limits(int d) const { return ownLimits_[d]; }

// Without a limit the range is ±π. Safety limits count only when finite and in order, and can only
// narrow the range: [-3, 3] with safety [-2, 4] gives [-2, 3].
std::pair<double, double> Kin::jointLimits(int d) const {
  const Joint& j = *J[dofs[d].joint].j;
  if (!j.limit) return {-kPi, kPi};
  double lo = j.limit->lower, hi = j.limit->upper;
  if (j.safety && std::isfinite(j.safety->lower) && std::isfinite(j.safety->upper) &&
      j.safety->upper > j.safety->lower) {
    lo = std::max(lo, j.safety->lower);
    hi = std::min(hi, j.safety->upper);
  }
  return {lo, hi};
}

std::pair<double, double> Kin::limits(int d, std::span<const double> q) const {
  auto [lo, hi] = limits(d);
  for (const auto& c : couples) {
    if (c.a == d) {
      lo = std::max(lo, q[c.b] + c.lo);
      hi = std::min(hi, q[c.b] + c.hi);
    } else if (c.b == d) {
      // The relation solved for b swaps and negates the bounds: with lo -0.5, hi 1 and q[a] 0.2,
      // q[b] may lie in [-0.8, 0.7].
      lo = std::max(lo, q[c.a] - c.hi);
      hi = std::min(hi, q[c.a] - c.lo);
    }
  }
  // When the ranges do not meet, both ends collapse to the midpoint, so callers never get lo above
  // hi: 1.2 and 1.0 become 1.1 twice.
  if (lo > hi) lo = hi = (lo + hi) / 2;
  return {lo, hi};
}

std::span<double> Kin::clampQ(std::span<double> q) const {
  for (int d = 0; d < n; ++d) {
    auto [lo, hi] = limits(d);
    q[d] = clamp(q[d], lo, hi);
  }
  // One pass in list order: a moves towards b, then b towards the new a. With a = 0 in [-1, 1], b
  // = 2 in [-3, 3] and a link of ±0.5, a goes to 1.5, is cut to 1, and b follows to 1.5. Own
  // limits are applied last and so win over the link.
  for (const auto& c : couples) {
    auto [alo, ahi] = limits(c.a);
    q[c.a] = clamp(clamp(q[c.a], q[c.b] + c.lo, q[c.b] + c.hi), alo, ahi);
    auto [blo, bhi] = limits(c.b);
    q[c.b] = clamp(clamp(q[c.b], q[c.a] - c.hi, q[c.a] - c.lo), blo, bhi);
  }
  return q;
}

// Reports the first violated pair only, or nothing when all hold. The 1e-9 margin keeps rounding
// at a limit from counting as a violation.
std::optional<std::string> Kin::coupleWhy(std::span<const double> q,
                                          const std::function<std::string(double)>& unit) const {
  for (const auto& c : couples) {
    double v = q[c.a] - q[c.b];
    if (v < c.lo - 1e-9 || v > c.hi + 1e-9)
      return dofs[c.a].name + " − " + dofs[c.b].name + " = " + unit(v) + " is outside its linked limits (" +
             unit(c.lo) + " … " + unit(c.hi) + ")";
  }
  return std::nullopt;
}

// Target minus current, with the rotation difference taken on the left, so both parts are in world
// axes like the rows of the Jacobian.
PoseErr Kin::poseError(const M4& Tt, const M4& T) {
  return {M4::getTranslation(Tt) - M4::getTranslation(T), rotVec(M4::multiply(matRot(Tt), matT(matRot(T))))};
}

// The twist follows the row order of the Jacobian, linear before angular. The result has one value
// per group degree of freedom, in the order of group.dofs and not of q. Overwrites the scratch
// Jacobian.
std::vector<double> Kin::rr(std::span<const double> q, const M4& tool, std::span<const double> twist,
                            double lambda) const {
  jacobian(q, tool, scratch_.jac);
  return dls(scratch_.jac.J, 6, scratch_.jac.m, twist, lambda);
}

}  // namespace vantor
