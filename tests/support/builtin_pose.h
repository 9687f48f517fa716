#pragma once
// Link poses of a parsed robot model straight from its joint origins, for tests of the built-in
// robot: root × Π poseMat(origin) × joint motion, independent of the kinematics module.
#include <map>
#include <string>

#include "engine/core/pose.h"
#include "engine/robot/urdf.h"

namespace vantor::test {

// World matrix of every reachable link; q maps joint names to values (missing: 0), mimic joints follow
// their source.
inline std::map<std::string, M4> linkPoses(const RobotModel& model, const std::map<std::string, double>& q,
                                           const M4& root = M4::identity()) {
  auto value = [&](const Joint& j) {
    const std::string& name = j.mimic ? j.mimic->joint : j.name;
    auto it = q.find(name);
    double v = it == q.end() ? 0 : it->second;
    return j.mimic ? j.mimic->multiplier * v + j.mimic->offset : v;
  };
  std::map<std::string, M4> poses{{model.root, root}};
  for (const auto& entry : URDF::order(model)) {
    const Joint& j = *model.joints.get(entry.joint);
    M4 m = poses.at(j.parent) * poseMat(j.origin);
    if (j.type == JointType::revolute || j.type == JointType::continuous) m = m * axisAngleMat(j.axis, value(j));
    if (j.type == JointType::prismatic) m = m * M4::translate(j.axis * value(j));
    poses[j.child] = m;
  }
  return poses;
}

}  // namespace vantor::test
