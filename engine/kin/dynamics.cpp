#include "engine/kin/dynamics.h"

#include <cmath>
#include <string>

#include "engine/core/error.h"
#include "engine/core/pose.h"

namespace vantor {

namespace {

using V = V3;

V cross(const V& a, const V& b) { return V3::cross(a, b); }
double dot(const V& a, const V& b) { return V3::dot(a, b); }

// The symmetric tensor of [ixx, ixy, ixz, iyy, iyz, izz].
M3 inertiaTensor(const std::array<double, 6>& i) { return {i[0], i[1], i[2], i[1], i[3], i[4], i[2], i[4], i[5]}; }

// I += m(|d|²E − d·dᵀ): the parallel-axis shift of a mass m at offset d.
void addPointInertia(M3& I, double m, const V& d) {
  const double xx = m * d.x * d.x, yy = m * d.y * d.y, zz = m * d.z * d.z;
  const double xy = m * d.x * d.y, xz = m * d.x * d.z, yz = m * d.y * d.z;
  I[0] += yy + zz;
  I[4] += xx + zz;
  I[8] += xx + yy;
  I[1] -= xy;
  I[3] -= xy;
  I[2] -= xz;
  I[6] -= xz;
  I[5] -= yz;
  I[7] -= yz;
}

void addTensor(M3& I, const M3& J) {
  for (int k = 0; k < 9; ++k) I[k] += J[k];
}

// Rotation of a 16-float frame as a row-major double 3×3.
M3 rotation(const M4& T) {
  return {T.at(0, 0), T.at(0, 1), T.at(0, 2), T.at(1, 0), T.at(1, 1), T.at(1, 2), T.at(2, 0), T.at(2, 1), T.at(2, 2)};
}

// R·I·Rᵀ with R and I row-major and I symmetric, so is the result: only its upper triangle is formed.
M3 similarity(const M3& R, const M3& I) {
  M3 RI, out;
  for (int r = 0; r < 3; ++r) {
    const double a = R[r * 3], b = R[r * 3 + 1], c = R[r * 3 + 2];
    RI[r * 3] = a * I[0] + b * I[3] + c * I[6];
    RI[r * 3 + 1] = a * I[1] + b * I[4] + c * I[7];
    RI[r * 3 + 2] = a * I[2] + b * I[5] + c * I[8];
  }
  auto at = [&](int r, int c) { return RI[r * 3] * R[c * 3] + RI[r * 3 + 1] * R[c * 3 + 1] + RI[r * 3 + 2] * R[c * 3 + 2]; };
  out[0] = at(0, 0);
  out[4] = at(1, 1);
  out[8] = at(2, 2);
  out[1] = out[3] = at(0, 1);
  out[2] = out[6] = at(0, 2);
  out[5] = out[7] = at(1, 2);
  return out;
}

// The unit vector along a. Joint axes are unit vectors turned by rigid frames, so their length is 1 to
// single precision; one Newton step of 1/√l² from 1 then normalises to double precision without a
// square root or a division. Anything else takes the full normalisation.
V unitAxis(const V& a) {
  const double l2 = dot(a, a);
  if (std::abs(l2 - 1) < 1e-4) return a * (1.5 - 0.5 * l2);
  return V3::normalize(a);
}

// Combines body b into body a (masses, centres and inertias about the centres).
void merge(SegmentInertia& a, const SegmentInertia& b) {
  double m = a.m + b.m;
  if (m <= 0) return;
  V c = (a.c * a.m + b.c * b.m) * (1.0 / m);
  M3 I = a.I;
  addTensor(I, b.I);
  addPointInertia(I, a.m, a.c - c);
  addPointInertia(I, b.m, b.c - c);
  a = {m, c, I};
}

}  // namespace

V3 m3v(const M3& I, const V3& v) {
  return {I[0] * v.x + I[1] * v.y + I[2] * v.z, I[3] * v.x + I[4] * v.y + I[5] * v.z,
          I[6] * v.x + I[7] * v.y + I[8] * v.z};
}

M3 rotInertia(const M4& T, const M3& I) { return similarity(rotation(T), I); }

Dyn::Dyn(const Kin& kin) : kin(kin) { build(); }

void Dyn::build() {
  chainMov.clear();
  dofs.clear();
  for (int e : kin.group.chain) {
    const auto& entry = kin.J[e];
    if (entry.type == KinType::fixed || entry.dof < 0 || entry.mimic.dof >= 0) continue;
    chainMov.push_back(e);
    dofs.push_back(entry.dof);
  }

  // Segment of every link: the nearest moving chain joint above it. Memoised walk; the step bound
  // keeps a malformed parent table from looping.
  const int links = int(kin.linkNames.size());
  std::vector<int> segOfEntry(kin.J.size(), -1);
  for (size_t s = 0; s < chainMov.size(); ++s) segOfEntry[chainMov[s]] = int(s);
  constexpr int kUnknown = -2;
  linkSeg.assign(links, kUnknown);
  std::vector<int> path;
  for (int l = 0; l < links; ++l) {
    path.clear();
    int cur = l, seg = -1;
    for (int steps = 0; steps <= links; ++steps) {
      if (linkSeg[cur] != kUnknown) {
        seg = linkSeg[cur];
        break;
      }
      int e = kin.parentJ[cur];
      if (e < 0) break;
      path.push_back(cur);
      if (segOfEntry[e] >= 0) {
        seg = segOfEntry[e];
        break;
      }
      cur = kin.J[e].p;
    }
    for (int p : path) linkSeg[p] = seg;
    linkSeg[l] = seg;
  }

  parts_.clear();
  missingInertia.clear();
  for (int l = 0; l < links; ++l) {
    if (linkSeg[l] < 0) continue;
    const Link* link = kin.model->links.get(kin.linkNames[l]);
    const Inertial* in = link && link->inertial ? &*link->inertial : nullptr;
    if (!in || !(in->mass > 0)) {
      missingInertia.push_back(kin.linkNames[l]);
      continue;
    }
    // The inertial frame's rotation is folded into the tensor once, so a call only rotates by the link.
    M4 O = poseMat(in->origin);
    parts_.push_back({l, linkSeg[l], in->mass, in->origin.xyz, rotInertia(O, inertiaTensor(in->inertia))});
  }

  const size_t n = chainMov.size();
  force_.resize(n);
  moment_.resize(n);
  composite_.resize(n);
}

void Dyn::segments(const Fk& fk, const M4& tool, Segments& out) const {
  const size_t n = chainMov.size();
  out.S.assign(n, SegmentInertia{});
  out.ax.resize(n);
  out.pts.resize(n);
  out.typ.resize(n);
  for (size_t i = 0; i < n; ++i) {
    const KinJoint& entry = kin.J[chainMov[i]];
    out.ax[i] = unitAxis(M4::transformDirection(fk.JF[chainMov[i]], entry.axis));
    out.pts[i] = M4::getTranslation(fk.L[entry.c]);
    out.typ[i] = entry.type == KinType::prismatic;
  }

  // One pass: masses, first moments and inertias about the segment's joint point; the inertia is
  // shifted to the centre afterwards (the parallel-axis theorem taken back).
  auto add = [&](int seg, double m, const V3& c, const M3* I) {
    SegmentInertia& s = out.S[seg];
    s.m += m;
    s.c = s.c + c * m;
    if (I) addTensor(s.I, *I);
    addPointInertia(s.I, m, c - out.pts[seg]);
  };
  for (const Part& p : parts_) {
    const M4& L = fk.L[p.link];
    M3 I = rotInertia(L, p.I);
    add(p.seg, p.m, M4::transformPoint(L, p.com), &I);
  }
  if (payload.mass > 0 && n > 0) add(int(n - 1), payload.mass, M4::transformPoint(kin.tcpMat(fk, tool), payload.cog), nullptr);
  for (size_t i = 0; i < n; ++i) {
    SegmentInertia& s = out.S[i];
    if (s.m <= 0) {
      s.c = {};
      continue;
    }
    s.c = s.c * (1.0 / s.m);
    addPointInertia(s.I, -s.m, s.c - out.pts[i]);
  }
}

Segments Dyn::segments(const Fk& fk, const M4& tool) const {
  Segments out;
  segments(fk, tool, out);
  return out;
}

void Dyn::checkSize(const Segments& sg) const {
  if (sg.S.size() != chainMov.size() || sg.ax.size() != sg.S.size() || sg.pts.size() != sg.S.size() ||
      sg.typ.size() != sg.S.size())
    throw Error("dynamics: the segments do not belong to this robot's group (" + std::to_string(sg.S.size()) +
                " segments for " + std::to_string(chainMov.size()) + " joints)");
}

void Dyn::rnea(const Segments& sg, std::span<const double> qd, std::span<const double> qdd, bool withGravity,
               std::span<double> tau) const {
  checkSize(sg);
  const size_t n = sg.S.size();
  if (qd.size() != n || qdd.size() != n || tau.size() != n)
    throw Error("dynamics: expected " + std::to_string(n) + " values per joint vector");
  if (n == 0) return;

  // Forward pass: velocities and accelerations outwards; a base accelerating upwards stands in for gravity.
  V w, alpha, ap = withGravity ? -gravity : V{};
  V prev = sg.pts[0];
  for (size_t i = 0; i < n; ++i) {
    const V& a = sg.ax[i];
    V r = sg.pts[i] - prev;
    ap = ap + cross(alpha, r) + cross(w, cross(w, r));
    if (sg.typ[i]) {
      ap = ap + a * qdd[i] + cross(w, a) * (2 * qd[i]);
    } else {
      V wj = a * qd[i];
      alpha = alpha + a * qdd[i] + cross(w, wj);
      w = w + wj;
    }
    const SegmentInertia& s = sg.S[i];
    V rc = s.c - sg.pts[i];
    V ac = ap + cross(alpha, rc) + cross(w, cross(w, rc));
    force_[i] = ac * s.m;
    moment_[i] = m3v(s.I, alpha) + cross(w, m3v(s.I, w));
    prev = sg.pts[i];
  }

  // Backward pass: force and moment about each joint point carried inwards.
  V f, nn;
  for (size_t i = n; i-- > 0;) {
    V rn = i + 1 < n ? sg.pts[i + 1] - sg.pts[i] : V{};
    V rc = sg.S[i].c - sg.pts[i];
    nn = moment_[i] + nn + cross(rc, force_[i]) + cross(rn, f);
    f = force_[i] + f;
    tau[i] = dot(sg.typ[i] ? f : nn, sg.ax[i]);
  }
}

std::vector<double> Dyn::rnea(const Segments& sg, std::span<const double> qd, std::span<const double> qdd,
                              bool withGravity) const {
  std::vector<double> tau(sg.S.size());
  rnea(sg, qd, qdd, withGravity, tau);
  return tau;
}

void Dyn::compositeForces(const Segments& sg) const {
  const size_t n = sg.S.size();
  // composite_[j]: segments j … n−1 as one body.
  for (size_t j = n; j-- > 0;) {
    composite_[j] = sg.S[j];
    if (j + 1 < n) merge(composite_[j], composite_[j + 1]);
  }
  // A unit acceleration of joint j moves the composite body beyond it: its force and its moment
  // about the joint point.
  for (size_t j = 0; j < n; ++j) {
    const SegmentInertia& C = composite_[j];
    const V& a = sg.ax[j];
    V d = C.m > 0 ? C.c - sg.pts[j] : V{};
    if (sg.typ[j]) {
      force_[j] = a * C.m;
      moment_[j] = cross(d, force_[j]);
    } else {
      force_[j] = cross(a, d) * C.m;
      moment_[j] = m3v(C.I, a) + cross(d, force_[j]);
    }
  }
}

void Dyn::massMatrix(const Segments& sg, std::span<double> out) const {
  checkSize(sg);
  const size_t n = sg.S.size();
  if (out.size() != n * n) throw Error("dynamics: the mass matrix needs " + std::to_string(n * n) + " values");
  compositeForces(sg);
  // Column j: joint j's force and moment carried inwards to each joint i ≤ j; the matrix is symmetric.
  for (size_t j = 0; j < n; ++j) {
    const V& f = force_[j];
    const V& mo = moment_[j];
    for (size_t i = 0; i <= j; ++i) {
      double v = sg.typ[i] ? dot(f, sg.ax[i]) : dot(mo + cross(sg.pts[j] - sg.pts[i], f), sg.ax[i]);
      out[i * n + j] = v;
      out[j * n + i] = v;
    }
  }
  const double arm = armature > 0 ? armature : 0.0;
  for (size_t i = 0; i < n; ++i) out[i * n + i] += arm;
}

std::vector<double> Dyn::massMatrix(const Segments& sg) const {
  std::vector<double> M(sg.S.size() * sg.S.size());
  massMatrix(sg, M);
  return M;
}

void Dyn::massDiagonal(const Segments& sg, std::span<double> out) const {
  checkSize(sg);
  const size_t n = sg.S.size();
  if (out.size() != n) throw Error("dynamics: the mass matrix diagonal needs " + std::to_string(n) + " values");
  compositeForces(sg);
  const double arm = armature > 0 ? armature : 0.0;
  for (size_t j = 0; j < n; ++j) out[j] = dot(sg.typ[j] ? force_[j] : moment_[j], sg.ax[j]) + arm;
}

}  // namespace vantor
