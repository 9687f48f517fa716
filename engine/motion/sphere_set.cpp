#include "engine/motion/sphere_set.h"

#include <algorithm>

namespace vantor {
namespace {

double dist2(const V3& a, const V3& b) {
  V3 d = V3::sub(a, b);
  return V3::dot(d, d);
}

// Whether a sphere reaches into a ball: centre distance below the sum of the radii (squared test).
bool within(const V3& c, double reach, const V3& centre) { return reach > 0 && dist2(c, centre) < reach * reach; }

}  // namespace

Sphere boundOf(std::span<const Sphere> S) {
  if (S.empty()) return {{0, 0, 0}, -1};
  V3 c;
  for (const Sphere& s : S) c = V3::add(c, s.c);
  c = V3::scale(c, 1.0 / static_cast<double>(S.size()));
  double r = 0;
  for (const Sphere& s : S) r = std::max(r, V3::dist(s.c, c) + s.r);
  return {c, r};
}

SphereSet::SphereSet(std::vector<Sphere> spheres) : s_(std::move(spheres)), bound_(boundOf(s_)) {}

void SphereSet::place(std::span<const Sphere> local, const M4& M) {
  s_.resize(local.size());
  for (size_t i = 0; i < local.size(); ++i) s_[i] = {M4::transformPoint(M, local[i].c), local[i].r};
  bound_ = boundOf(s_);
}

bool touch(const SphereSet& A, const SphereSet& B, double margin) {
  if (A.empty() || B.empty()) return false;
  const Sphere &ba = A.bound(), &bb = B.bound();
  if (dist2(ba.c, bb.c) > (ba.r + bb.r) * (ba.r + bb.r)) return false;
  for (const Sphere& a : A.spheres()) {
    if (!within(a.c, a.r + bb.r, bb.c)) continue;
    for (const Sphere& b : B.spheres()) {
      // A sphere of B farther from A's bound than its radius plus the bound's cannot reach any sphere
      // of A: the cheap test spares the exact one for most of B.
      if (!within(b.c, b.r + ba.r, ba.c)) continue;
      double reach = a.r + b.r - margin - 0.3 * std::min(a.r, b.r);
      if (within(a.c, reach, b.c)) return true;
    }
  }
  return false;
}

const LinkSpheres* WorldSpheres::find(std::string_view link) const {
  for (const LinkSpheres& l : links)
    if (l.link == link) return &l;
  return nullptr;
}

Sphere WorldSpheres::bound() const {
  size_t count = 0;
  V3 c;
  for (const LinkSpheres& l : links)
    for (const Sphere& s : l.set.spheres()) c = V3::add(c, s.c), ++count;
  if (count == 0) return {{0, 0, 0}, -1};
  c = V3::scale(c, 1.0 / static_cast<double>(count));
  double r = 0;
  for (const LinkSpheres& l : links)
    for (const Sphere& s : l.set.spheres()) r = std::max(r, V3::dist(s.c, c) + s.r);
  return {c, r};
}

}  // namespace vantor
