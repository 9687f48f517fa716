// The kinematics module against the built-in robot's joint table.
#include <gtest/gtest.h>

#include "engine/description/urdf.h"
#include "engine/kin/kinematics.h"
#include "engine/robot/builtin.h"
#include "support/builtin_pose.h"
#include "support/math_expect.h"

namespace vantor {
namespace {

// Seven degrees of freedom, six of them in the planning group, and the same tool-centre frame at
// home as the chain of joint origins.
TEST(BuiltinKin, AgreesWithTheJointTable) {
  for (const char* id : {"mx58_2", "mx58"}) {
    SCOPED_TRACE(id);
    const auto& d = *BUILTIN().byId(id);
    Kin kin(URDF::parse(d.urdf));
    std::vector<std::string> names;
    for (const auto& dof : kin.dofs) names.push_back(dof.name);
    EXPECT_EQ(names, (std::vector<std::string>{"joint_1", "joint_2", "joint_3", "joint_4", "joint_5", "joint_6",
                                               "gripper_right_joint"}));
    EXPECT_EQ(kin.setGroup(d.base, d.tip).dofs.size(), 6u);
    if (d.placement) kin.placement = poseMat(*d.placement);
    std::vector<double> q(kin.n, 0);
    for (const auto& [name, value] : d.home) q[kin.dofIndex.at(name)] = value;
    M4 tcp = kin.tcpMat(kin.fk(q), poseMat(d.tool.xyz, d.tool.rpy));
    EXPECT_TRUE(test::m4Near(tcp, test::tcpAtHome(d, URDF::parse(d.urdf)), 1e-5));
  }
}

}  // namespace
}  // namespace vantor
