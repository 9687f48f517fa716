#include "engine/motion/sphere_set.h"

#include <algorithm>
#include <array>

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
  // Only spheres of B that reach into A's bound can touch a sphere of A: gather them once, in
  // chunks on the stack, so that the pairwise test runs over the two overlapping parts only.
  constexpr size_t CHUNK = 256;
  std::array<const Sphere*, CHUNK> near;
  std::span<const Sphere> bs = B.spheres();
  for (size_t start = 0; start < bs.size();) {
    size_t n = 0;
    for (; start < bs.size() && n < CHUNK; ++start)
      if (within(bs[start].c, bs[start].r + ba.r, ba.c)) near[n++] = &bs[start];
    if (n == 0) continue;
    for (const Sphere& a : A.spheres()) {
      if (!within(a.c, a.r + bb.r, bb.c)) continue;
      for (size_t k = 0; k < n; ++k) {
        const Sphere& b = *near[k];
        double reach = a.r + b.r - margin - 0.3 * std::min(a.r, b.r);
        if (within(a.c, reach, b.c)) return true;
      }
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
