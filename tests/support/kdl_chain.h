#pragma once
// An orocos-KDL chain made from URDF text through urdfdom, as the reference for our kinematics and
// dynamics. Revolute and continuous joints become rotational, prismatic joints translational, every
// other joint fixed; mimic joints are not supported (the arms compared have none in their chains).
#if VANTOR_HAVE_KDL && VANTOR_HAVE_URDFDOM
#include <string>

#include <kdl/chain.hpp>

namespace vantor::test {

// The chain from link base down to link tip; throws std::runtime_error when tip is not below base
// or the text is not a URDF urdfdom can read.
KDL::Chain kdlChain(const std::string& urdfText, const std::string& base, const std::string& tip);

}  // namespace vantor::test
#endif
