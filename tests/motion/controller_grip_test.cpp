// The gripper command on a built-in gripper: every finger to the same fraction of its own travel at
// its own speed, the output written for open and close; tools that hook in through the seam.
#include <gtest/gtest.h>

#include "engine/app/engine.h"
#include "engine/motion/controller.h"
#include "support/ctl_robots.h"

namespace vantor {
namespace {

TEST(CtlGripper, NumberMovesEveryFingerToTheSameFractionOfItsTravel) {
  Engine e;
  auto rb = test::gripperArm();
  e.ctl.attach(rb.get());
  e.ctl.controller = CtlMode::effort;  // the gripper is ideal position control in every mode
  const int a = rb->kin->dofIndex.at("finger_a"), b = rb->kin->dofIndex.at("finger_b");
  e.ctl.gripper(0.02);
  ASSERT_TRUE(e.ctl.grip);
  e.ctl.update(0.1);
  EXPECT_NEAR(e.ctl.ref.q[a], 0.005, 1e-12);  // at its speed of 0.05 m/s
  EXPECT_NEAR(e.ctl.ref.qd[a], 0.05, 1e-12);
  test::runFor(e.ctl, 1, 0.02);
  EXPECT_FALSE(e.ctl.grip);
  EXPECT_NEAR(rb->q[a], 0.02, 1e-12);
  EXPECT_NEAR(rb->q[b], 0.01, 1e-12);
  EXPECT_EQ(e.io.dout[0], 0);  // a number writes no output

  e.ctl.gripper(GripCmd::open);
  test::runFor(e.ctl, 1, 0.02);
  EXPECT_NEAR(rb->q[a], 0.04, 1e-12);
  EXPECT_NEAR(rb->q[b], 0.02, 1e-12);
}

TEST(CtlGripper, ToolsHookInThroughTheSeam) {
  Engine e;
  auto rb = test::planarArm();  // no built-in gripper
  e.ctl.attach(rb.get());
  e.ctl.gripper(GripCmd::close);  // no tool either: nothing
  EXPECT_FALSE(e.ctl.grip);
  EXPECT_EQ(e.io.dout[0], 0);

  std::vector<bool> suction;
  e.ctl.toolGrip.vacuumDO = [](RobotInstance&, int) { return std::optional<int>(5); };
  e.ctl.toolGrip.setSuction = [&](RobotInstance&, bool on) { suction.push_back(on); };
  e.ctl.gripper(GripCmd::close);
  EXPECT_EQ(suction, std::vector<bool>{true});
  EXPECT_EQ(e.io.dout[5], 1);
  EXPECT_FALSE(e.ctl.grip);

  e.ctl.toolGrip = {};
  double opening = 1;
  e.ctl.toolGrip.isHand = [](RobotInstance&) { return true; };
  e.ctl.toolGrip.stepHand = [&](RobotInstance&, double target, double) {
    opening = std::max(target, opening - 0.25);
    return opening == target;
  };
  e.ctl.gripper(GripCmd::close);
  EXPECT_EQ(e.io.dout[0], 1);
  test::runFor(e.ctl, 0.06, 0.02);
  EXPECT_TRUE(e.ctl.grip);
  e.ctl.update(0.02);
  EXPECT_FALSE(e.ctl.grip);
  EXPECT_EQ(opening, 0);
  e.ctl.gripper(7.0);  // a number is clamped to an opening of 1
  ASSERT_TRUE(e.ctl.grip);
  EXPECT_EQ(e.ctl.grip->hand, 1.0);
}

}  // namespace
}  // namespace vantor
