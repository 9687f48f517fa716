/*
 * Parses the URDF, climbs from the tip link to the base collecting parent joints, then reverses
 * them and appends one KDL segment per joint. Each segment carries the inertia of its child link,
 * so the inertia of the base link itself is not in the chain.
 */
#include "kdl_chain.h"

#if VANTOR_HAVE_KDL && VANTOR_HAVE_URDFDOM
#include <algorithm>
#include <stdexcept>
#include <vector>

#include <urdf_parser/urdf_parser.h>

namespace vantor::test {

namespace {

KDL::Frame toFrame(const urdf::Pose& p) {
  return {KDL::Rotation::Quaternion(p.rotation.x, p.rotation.y, p.rotation.z, p.rotation.w),
          KDL::Vector(p.position.x, p.position.y, p.position.z)};
}

KDL::RigidBodyInertia toInertia(const urdf::Link& link) {
  // A link without an inertial element weighs nothing, as the frame-only links of a URDF do.
  if (!link.inertial) return KDL::RigidBodyInertia::Zero();
  const urdf::Inertial& in = *link.inertial;
  KDL::Frame f = toFrame(in.origin);
  // Inertia about the centre of mass in the inertial frame, moved into the link frame.
  KDL::RigidBodyInertia local(in.mass, KDL::Vector::Zero(),
                              KDL::RotationalInertia(in.ixx, in.iyy, in.izz, in.ixy, in.ixz, in.iyz));
  return f * local;
}

}  // namespace

KDL::Chain kdlChain(const std::string& urdfText, const std::string& base, const std::string& tip) {
  urdf::ModelInterfaceSharedPtr model = urdf::parseURDF(urdfText);
  if (!model) throw std::runtime_error("urdfdom could not read the URDF");
  std::vector<urdf::JointConstSharedPtr> joints;
  // The climb stops at base, or at once with a null link when tip is unknown, which the check
  // after the loop reports. With tip equal to base the chain stays empty.
  for (urdf::LinkConstSharedPtr link = model->getLink(tip); link && link->name != base;
       link = link->getParent()) {
    if (!link->parent_joint) throw std::runtime_error(tip + " is not below " + base);
    joints.push_back(link->parent_joint);
  }
  if (!model->getLink(tip)) throw std::runtime_error("no link " + tip);
  std::reverse(joints.begin(), joints.end());
  KDL::Chain chain;
  for (const auto& j : joints) {
    KDL::Frame origin = toFrame(j->parent_to_joint_origin_transform);
    // URDF gives the axis in the joint's own frame but KDL wants it in the parent's: under an
    // origin turned 90° about z, axis x becomes y.
    KDL::Vector axis = origin.M * KDL::Vector(j->axis.x, j->axis.y, j->axis.z);
    KDL::Joint kj(j->name, KDL::Joint::None);
    if (j->type == urdf::Joint::REVOLUTE || j->type == urdf::Joint::CONTINUOUS)
      kj = KDL::Joint(j->name, origin.p, axis, KDL::Joint::RotAxis);
    else if (j->type == urdf::Joint::PRISMATIC)
      kj = KDL::Joint(j->name, origin.p, axis, KDL::Joint::TransAxis);
    chain.addSegment(KDL::Segment(j->child_link_name, kj, origin, toInertia(*model->getLink(j->child_link_name))));
  }
  return chain;
}

}  // namespace vantor::test
#endif
