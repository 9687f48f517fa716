#pragma once
// The KDL reference chain of the dynamics comparisons: kdlChain (base → tip, each segment carrying
// its link's inertia) with the links hanging off the chain (fingers, tool links) lumped rigidly, with
// KDL's own inertia algebra, onto the chain link they hang from, posed at the given values of their
// joints; an optional payload point mass sits on the tip. Header-only so that the benchmarks, which
// compile kdl_chain.cpp in already, can use it too.
#if VANTOR_HAVE_KDL && VANTOR_HAVE_URDFDOM
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include <kdl/chain.hpp>
#include <kdl/chainfksolverpos_recursive.hpp>
#include <kdl/frames.hpp>
#include <kdl/rigidbodyinertia.hpp>
#include <urdf_parser/urdf_parser.h>

#include "tests/support/kdl_chain.h"

namespace vantor::test {

// Value of a joint off the chain: its own entry in values (0 when absent), or its mimic source's
// through the mimic relation.
inline double kdlSideValue(const urdf::ModelInterface& model, const std::string& joint,
                           const std::map<std::string, double>& values) {
  auto value = [&](const std::string& name) {
    auto it = values.find(name);
    return it == values.end() ? 0.0 : it->second;
  };
  auto j = model.getJoint(joint);
  if (j && j->mimic) return j->mimic->multiplier * value(j->mimic->joint_name) + j->mimic->offset;
  return value(joint);
}

// Every link of the subtree of `link`, itself included.
inline void kdlSubtree(const urdf::Link& link, std::vector<std::string>& out) {
  out.push_back(link.name);
  for (const auto& c : link.child_links) kdlSubtree(*c, out);
}

struct KdlDynChain {
  KDL::Chain chain;
  std::vector<std::string> joints;  // the chain's moving joints, in chain order
};

inline KdlDynChain kdlDynChain(const std::string& urdfText, const std::string& base, const std::string& tip,
                               const std::map<std::string, double>& sideValues = {}, double payloadMass = 0,
                               const KDL::Vector& payloadCog = KDL::Vector::Zero()) {
  KdlDynChain out{kdlChain(urdfText, base, tip), {}};
  auto model = urdf::parseURDF(urdfText);
  const unsigned n = out.chain.getNrOfSegments();
  KDL::Chain lumped;
  for (unsigned k = 0; k < n; ++k) {
    const KDL::Segment& seg = out.chain.getSegment(k);
    if (seg.getJoint().getType() != KDL::Joint::Fixed) out.joints.push_back(seg.getJoint().getName());
    const std::string next = k + 1 < n ? out.chain.getSegment(k + 1).getName() : "";
    KDL::RigidBodyInertia I = seg.getInertia();
    // Each link below a side branch: its inertia from its own little chain, posed by that chain's FK.
    for (const auto& child : model->getLink(seg.getName())->child_links) {
      if (child->name == next) continue;
      std::vector<std::string> links;
      kdlSubtree(*child, links);
      for (const auto& name : links) {
        KDL::Chain hop = kdlChain(urdfText, seg.getName(), name);
        KDL::JntArray q(hop.getNrOfJoints());
        for (unsigned s = 0, d = 0; s < hop.getNrOfSegments(); ++s)
          if (hop.getSegment(s).getJoint().getType() != KDL::Joint::Fixed)
            q(d++) = kdlSideValue(*model, hop.getSegment(s).getJoint().getName(), sideValues);
        KDL::Frame F;
        KDL::ChainFkSolverPos_recursive(hop).JntToCart(q, F);
        I = I + F * hop.getSegment(hop.getNrOfSegments() - 1).getInertia();
      }
    }
    if (k + 1 == n && payloadMass > 0) I = I + KDL::RigidBodyInertia(payloadMass, payloadCog);
    KDL::Segment with = seg;
    with.setInertia(I);
    lumped.addSegment(with);
  }
  out.chain = lumped;
  return out;
}

}  // namespace vantor::test
#endif
