#pragma once
// A KDL chain for the dynamics comparisons, built from a urdfdom model the way ROS's kdl_parser does
// (each segment carries its child link's inertia in the link frame). Links hanging off the chain
// (fingers, tool links) are lumped rigidly, with KDL's own inertia algebra, onto the chain link they
// hang from, posed at the given values of their joints; an optional payload point mass sits on the
// tip. Header-only so that the benchmarks can use it too.
#if defined(VANTOR_HAVE_KDL) && defined(VANTOR_HAVE_URDFDOM)
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include <kdl/chain.hpp>
#include <kdl/frames.hpp>
#include <kdl/rigidbodyinertia.hpp>
#include <kdl/segment.hpp>
#include <urdf_parser/urdf_parser.h>

namespace vantor::test {

inline KDL::Frame kdlFrame(const urdf::Pose& p) {
  double x, y, z, w;
  p.rotation.getQuaternion(x, y, z, w);
  return {KDL::Rotation::Quaternion(x, y, z, w), KDL::Vector(p.position.x, p.position.y, p.position.z)};
}

inline bool kdlMoving(const urdf::Joint& j) {
  return j.type == urdf::Joint::REVOLUTE || j.type == urdf::Joint::CONTINUOUS || j.type == urdf::Joint::PRISMATIC;
}

inline KDL::Joint kdlJoint(const urdf::Joint& j) {
  KDL::Frame F = kdlFrame(j.parent_to_joint_origin_transform);
  KDL::Vector axis(j.axis.x, j.axis.y, j.axis.z);
  if (j.type == urdf::Joint::REVOLUTE || j.type == urdf::Joint::CONTINUOUS)
    return KDL::Joint(j.name, F.p, F.M * axis, KDL::Joint::RotAxis);
  if (j.type == urdf::Joint::PRISMATIC) return KDL::Joint(j.name, F.p, F.M * axis, KDL::Joint::TransAxis);
  return KDL::Joint(j.name, KDL::Joint::Fixed);
}

// The link's inertia about its own frame origin, axes of the link frame (kdl_parser's conversion).
inline KDL::RigidBodyInertia kdlInertia(const urdf::Link& link) {
  if (!link.inertial) return KDL::RigidBodyInertia::Zero();
  const urdf::Inertial& i = *link.inertial;
  KDL::Frame origin = kdlFrame(i.origin);
  KDL::RotationalInertia about(i.ixx, i.iyy, i.izz, i.ixy, i.ixz, i.iyz);
  KDL::RotationalInertia rotated = (origin.M * KDL::RigidBodyInertia(0, KDL::Vector::Zero(), about)).getRotationalInertia();
  return KDL::RigidBodyInertia(i.mass, origin.p, rotated);
}

// Value of a side joint: its own entry in values, or its mimic source's through the mimic relation.
inline double kdlSideValue(const urdf::Joint& j, const std::map<std::string, double>& values) {
  auto value = [&](const std::string& name) {
    auto it = values.find(name);
    return it == values.end() ? 0.0 : it->second;
  };
  if (j.mimic) return j.mimic->multiplier * value(j.mimic->joint_name) + j.mimic->offset;
  return value(j.name);
}

// Inertia of everything below `link` except the child along `skip`, in link's frame.
inline KDL::RigidBodyInertia kdlBranchInertia(const urdf::Link& link, const urdf::Joint* skip,
                                              const std::map<std::string, double>& values) {
  KDL::RigidBodyInertia sum = KDL::RigidBodyInertia::Zero();
  for (const auto& j : link.child_joints) {
    if (j.get() == skip) continue;
    KDL::Segment hop(j->child_link_name, kdlJoint(*j), kdlFrame(j->parent_to_joint_origin_transform));
    KDL::Frame toChild = hop.pose(kdlSideValue(*j, values));
    for (const auto& c : link.child_links)
      if (c->name == j->child_link_name)
        sum = sum + toChild * (kdlInertia(*c) + kdlBranchInertia(*c, nullptr, values));
  }
  return sum;
}

struct KdlDynChain {
  KDL::Chain chain;
  std::vector<std::string> joints;  // the chain's moving joints, in chain order
};

// base → tip of model; throws std::runtime_error when tip is not below base.
inline KdlDynChain kdlDynChain(const urdf::ModelInterface& model, const std::string& base, const std::string& tip,
                               const std::map<std::string, double>& sideValues = {}, double payloadMass = 0,
                               const KDL::Vector& payloadCog = KDL::Vector::Zero()) {
  std::vector<urdf::LinkConstSharedPtr> path;  // tip first
  for (auto l = model.getLink(tip); l && l->name != base; l = l->getParent()) {
    if (!l->parent_joint) throw std::runtime_error(tip + " is not below " + base);
    path.push_back(l);
  }
  if (!model.getLink(base)) throw std::runtime_error("no link " + base);
  KdlDynChain out;
  for (size_t k = path.size(); k-- > 0;) {
    const urdf::Link& link = *path[k];
    const urdf::Joint& j = *link.parent_joint;
    const urdf::Joint* next = k > 0 ? path[k - 1]->parent_joint.get() : nullptr;
    KDL::RigidBodyInertia I = kdlInertia(link) + kdlBranchInertia(link, next, sideValues);
    if (k == 0 && payloadMass > 0) I = I + KDL::RigidBodyInertia(payloadMass, payloadCog);
    KDL::Joint kj = kdlJoint(j);
    if (kdlMoving(j)) {
      if (j.mimic) throw std::runtime_error("mimic joint " + j.name + " in the chain");
      out.joints.push_back(j.name);
    }
    out.chain.addSegment(KDL::Segment(link.name, kj, kdlFrame(j.parent_to_joint_origin_transform), I));
  }
  return out;
}

}  // namespace vantor::test
#endif
