/*
 * Places a robot's link spheres in the world and tests sphere sets for overlap. worldSpheres runs
 * the forward kinematics, then bounds the single links and the whole robot. Both forms of touch
 * reject by these bounds before comparing spheres, so a bound that is not refilled with its
 * spheres could hide a contact.
 */
#include "engine/motion/fleet_contact.h"

#include <algorithm>

#include "engine/robot/robot_instance.h"

namespace vantor {

namespace {

bool apart(const Sphere& a, const Sphere& b) { return V3::dist(a.c, b.c) > a.r + b.r; }

}  // namespace

Sphere boundOf(std::span<const Sphere> spheres) {
  if (spheres.empty()) return {{}, -1};
  V3 c;
  for (const Sphere& s : spheres) c = c + s.c;
  c = c * (1.0 / double(spheres.size()));
  double r = 0;
  for (const Sphere& s : spheres) r = std::max(r, V3::dist(s.c, c) + s.r);
  return {c, r};
}

void worldSpheres(const RobotInstance& rb, std::span<const double> q, WorldSpheres& out) {
  const Kin& kin = *rb.kin;
  // The link list only changes with the robot or its hidden links; rebuilt then.
  size_t count = 0;
  for (const auto& [link, spheres] : rb.spheres)
    if (!spheres.empty() && !rb.hidden.count(link) && kin.linkIndex(link) >= 0) ++count;
  if (out.rb != &rb || out.links.size() != count) {
    out.rb = &rb;
    out.links.clear();
    for (const auto& [link, spheres] : rb.spheres)
      if (!spheres.empty() && !rb.hidden.count(link) && kin.linkIndex(link) >= 0)
        out.links.push_back(kin.linkIndex(link));
    out.sets.resize(count);
  }
  kin.fk(q, out.fk);
  size_t k = 0;
  Sphere all{{}, -1};
  V3 sum;
  size_t n = 0;
  // Must skip the same links as the count above, or k would run past the end of sets.
  for (const auto& [link, spheres] : rb.spheres) {
    if (spheres.empty() || rb.hidden.count(link)) continue;
    const int i = kin.linkIndex(link);
    if (i < 0) continue;
    SphereSet& set = out.sets[k++];
    set.s.resize(spheres.size());
    const bool posed = out.fk.has[i];
    for (size_t j = 0; j < spheres.size(); ++j) {
      set.s[j].c = posed ? M4::transformPoint(out.fk.L[i], spheres[j].c) : spheres[j].c;
      set.s[j].r = spheres[j].r;
      sum = sum + set.s[j].c;
    }
    n += spheres.size();
    set.bound = boundOf(set.s);
  }
  // The common centre is the mean over all spheres, so links with many spheres weigh more. Without
  // spheres the radius stays −1.
  if (n > 0) {
    all.c = sum * (1.0 / double(n));
    all.r = 0;
    for (const SphereSet& set : out.sets)
      for (const Sphere& s : set.s) all.r = std::max(all.r, V3::dist(s.c, all.c) + s.r);
  }
  out.bound = all;
}

bool touch(const SphereSet& a, const SphereSet& b, double margin) {
  if (a.s.empty() || b.s.empty() || apart(a.bound, b.bound)) return false;
  for (const Sphere& sa : a.s) {
    if (V3::dist(sa.c, b.bound.c) > sa.r + b.bound.r) continue;
    // Radii 0.05 and 0.10 with margin 0.002 touch when the centres are closer than 0.15 − 0.002 −
    // 0.015 = 0.133. The bounds use full radii, so for margins of zero or more they reject no such
    // pair.
    for (const Sphere& sb : b.s)
      if (V3::dist(sa.c, sb.c) < sa.r + sb.r - margin - 0.3 * std::min(sa.r, sb.r)) return true;
  }
  return false;
}

bool touch(const WorldSpheres& a, const WorldSpheres& b, double margin) {
  if (a.sets.empty() || b.sets.empty() || apart(a.bound, b.bound)) return false;
  for (const SphereSet& sa : a.sets) {
    if (sa.s.empty() || apart(sa.bound, b.bound)) continue;
    for (const SphereSet& sb : b.sets)
      if (touch(sa, sb, margin)) return true;
  }
  return false;
}

}  // namespace vantor
