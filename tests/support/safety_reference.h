#pragma once
// An independent account of what the safety monitor should see: a robot's world spheres from the
// model's joint origins (builtin_pose.h, not the kinematics module), sphere-set contact by testing
// every pair, and the closed-form distance of a box.
#include <algorithm>
#include <cmath>
#include <map>
#include <span>
#include <string>
#include <vector>

#include "engine/robot/robot_instance.h"
#include "support/builtin_pose.h"

namespace vantor::test {

// Joint values by name for the degrees of freedom of rb.
inline std::map<std::string, double> jointMap(const RobotInstance& rb, std::span<const double> q) {
  std::map<std::string, double> out;
  for (int d = 0; d < rb.kin->n; ++d) out[rb.kin->dofs[d].name] = q[d];
  return out;
}

// Every link's spheres in the world at q.
inline std::map<std::string, std::vector<Sphere>> refSpheres(const RobotInstance& rb, std::span<const double> q) {
  std::map<std::string, std::vector<Sphere>> out;
  std::map<std::string, M4> poses = linkPoses(*rb.model, jointMap(rb, q), rb.kin->placement);
  for (const auto& [link, local] : rb.spheres) {
    auto it = poses.find(link);
    if (it == poses.end() || local.empty()) continue;
    for (const Sphere& s : local) out[link].push_back({M4::transformPoint(it->second, s.c), s.r});
  }
  return out;
}

// Contact of two sphere lists, every pair tested.
inline bool refTouch(const std::vector<Sphere>& A, const std::vector<Sphere>& B, double margin) {
  for (const Sphere& a : A)
    for (const Sphere& b : B)
      if (V3::dist(a.c, b.c) < a.r + b.r - margin - 0.3 * std::min(a.r, b.r)) return true;
  return false;
}

// Signed distance from a box of the given size centred at the origin.
inline double refBoxDist(const V3& p, const V3& size) {
  V3 q{std::fabs(p.x) - size.x / 2, std::fabs(p.y) - size.y / 2, std::fabs(p.z) - size.z / 2};
  double inside = std::max({q.x, q.y, q.z});
  return inside < 0 ? inside : std::hypot(std::max(q.x, 0.0), std::max(q.y, 0.0), std::max(q.z, 0.0));
}

}  // namespace vantor::test
