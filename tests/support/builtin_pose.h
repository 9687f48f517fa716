#pragma once
// Link poses of a parsed robot model straight from its joint origins, for tests of the built-in
// robot and its meshes: root × Π poseMat(origin) × joint motion, independent of the kinematics module.
#include <map>
#include <string>

#include "engine/core/pose.h"
#include "engine/description/urdf.h"
#include "engine/robot/builtin.h"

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

inline std::map<std::string, double> homeOf(const BuiltinDef& d) { return {d.home.begin(), d.home.end()}; }

// World tool-centre frame of a built-in robot at home: placement × chain base → tip × tool.
inline M4 tcpAtHome(const BuiltinDef& d, const RobotModel& model) {
  M4 placement = d.placement ? poseMat(*d.placement) : M4::identity();
  return linkPoses(model, homeOf(d), placement).at(d.tip) * poseMat(d.tool.xyz, d.tool.rpy);
}

}  // namespace vantor::test
