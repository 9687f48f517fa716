// Jogging: the ramps of a held joint jog, the stop at a limit with its rate-limited warning, and a
// Cartesian jog near a singularity checked against the damped least-squares solution formed here.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/app/engine.h"
#include "engine/core/dense.h"
#include "engine/motion/controller.h"
#include "engine/motion/controller_display.h"
#include "engine/motion/frames.h"
#include "support/ctl_robots.h"

namespace vantor {
namespace {

using test::PlanarArm;

TEST(CtlJog, HeldJointJogRampsUpIn150msAndDownIn120ms) {
  Engine e;
  auto rb = test::planarArm();
  e.ctl.attach(rb.get());
  e.ctl.jogSpeed = 0.8;
  e.ctl.override = 0.5;
  const double top = PlanarArm::v2 * 0.8 * 0.5;
  const double dt = 0.01;
  ASSERT_TRUE(e.ctl.jog({.joint = 1, .dir = -1}));
  EXPECT_EQ(stateDisplay(e.ctl).text, "Jogging");
  for (int i = 1; i <= 20; ++i) {
    e.ctl.update(dt);
    EXPECT_NEAR(e.ctl.ref.qd[1], -top * std::min(1.0, i * dt / 0.15), 1e-9) << "frame " << i;
    EXPECT_EQ(e.ctl.ref.qd[0], 0);
  }
  EXPECT_EQ(rb->qd[1], e.ctl.ref.qd[1]);  // position mode follows exactly
  e.ctl.jogRelease();
  int frames = 0;
  while (e.ctl.motion && frames < 50) {
    e.ctl.update(dt);
    ++frames;
    if (e.ctl.motion) {
      EXPECT_NEAR(e.ctl.ref.qd[1], -top * std::max(0.0, 1 - frames * dt / 0.12), 1e-9);
    }
  }
  EXPECT_EQ(frames, 12);
  EXPECT_EQ(e.ctl.state, CtlState::idle);
  EXPECT_EQ(e.ctl.ref.qd[1], 0);
}

TEST(CtlJog, JointJogStopsAtItsLimitWithOneWarningPerOneAndAHalfSeconds) {
  Engine e;
  e.ctl.safety = {};  // no monitor: the planar arm swings below the floor plane
  e.clock.set(0);
  auto rb = test::planarArm();
  e.ctl.attach(rb.get());
  e.ctl.jogSpeed = 1;
  e.ctl.override = 1;
  rb->q = {2.3, 0};
  e.ctl.attach(rb.get());
  ASSERT_TRUE(e.ctl.jog({.joint = 0, .dir = 1}));
  const double dt = 0.02;
  std::vector<double> shownAt;  // the moments the warning was (re)shown
  double lastHide = -1;
  for (int i = 0; i < 200; ++i) {
    e.ctl.update(dt);
    e.clock.advance(dt * 1000);
    for (const ToastItem& t : e.toast.items())
      if (t.text == "j1 reached its limit" && t.hideAtMs != lastHide) {
        lastHide = t.hideAtMs;
        shownAt.push_back(e.ctl.simTime);
      }
  }
  EXPECT_DOUBLE_EQ(rb->q[0], 2.5);
  EXPECT_EQ(e.ctl.ref.qd[0], 0);
  ASSERT_EQ(shownAt.size(), 3u);  // over about 3.7 s at the limit
  for (size_t i = 1; i < shownAt.size(); ++i) EXPECT_NEAR(shownAt[i] - shownAt[i - 1], 1.5, dt + 1e-9);
}

// The MX58's arm with its wrist nearly straight: a wrist singularity.
TEST(CtlJog, CartesianJogNearASingularityUsesTheLargerDampingWithinTheLimits) {
  auto rb = test::loadMx58();
  ASSERT_TRUE(rb);
  Engine e;
  const Kin& kin = *rb->kin;
  ASSERT_EQ(kin.group.n, 6);
  std::vector<double> singular = rb->home;
  singular[kin.group.dofs[4]] = 0.002;
  std::vector<double> sv = Kin::svd(kin.jacobian(singular, rb->toolMat()).J, 6);
  ASSERT_LT(*std::min_element(sv.begin(), sv.end()), 0.03);

  e.ctl.jogSpeed = 1;
  e.ctl.override = 1;
  e.ctl.cartJogLin = 2;  // far beyond what the joints allow: the common scale must hold them
  for (int axis : {0, 1, 2, 3, 4, 5}) {
    SCOPED_TRACE(axis);
    rb->q = singular;
    e.ctl.attach(rb.get());
    ASSERT_TRUE(e.ctl.jog({.axis = axis, .dir = 1, .frame = "tool"}));
    const std::vector<double> q0 = e.ctl.ref.q;
    const M4 F = e.frames.mat("tool", rb.get());
    e.ctl.update(0.15);  // the ramp is full after one frame of 0.15 s

    // Damped least squares formed here: dq = Jᵀ (J Jᵀ + λ² I)⁻¹ twist with λ = 0.04.
    Jacobian jac = kin.jacobian(q0, rb->toolMat());
    std::vector<double> twist(6, 0.0);
    double speed = axis < 3 ? 2.0 : 0.8;
    for (int i = 0; i < 3; ++i) twist[(axis < 3 ? 0 : 3) + i] = F.at(i, axis % 3) * speed;
    std::vector<double> JJt = GM::mul(jac.J, 6, 6, GM::transpose(jac.J, 6, 6), 6, 6);
    GM::addScaledIdentity(std::span<double>(JJt), 6, 0.04 * 0.04);
    std::vector<double> dq = GM::mulVec(GM::transpose(jac.J, 6, 6), 6, 6, GM::mulVec(GM::inverse(JJt, 6), 6, 6, twist));
    double over = 1;
    for (int k = 0; k < 6; ++k) over = std::max(over, std::abs(dq[k]) / e.ctl.limitsOf(kin.group.dofs[k]).v);
    for (int k = 0; k < 6; ++k) {
      int d = kin.group.dofs[k];
      EXPECT_NEAR(e.ctl.ref.qd[d], dq[k] / over, 1e-6 * std::max(1.0, std::abs(dq[k] / over))) << "joint " << d;
      EXPECT_LE(std::abs(e.ctl.ref.qd[d]), e.ctl.limitsOf(d).v * (1 + 1e-12));
    }
    e.ctl.jogRelease();
    test::runFor(e.ctl, 0.2, 0.01);
    EXPECT_FALSE(e.ctl.motion);
  }
}

TEST(CtlJog, CartesianJogMovesTheTcpAlongTheFrameAxis) {
  Engine e;
  e.ctl.safety = {};  // no monitor: the planar arm swings below the floor plane
  auto rb = test::planarArm();
  rb->q = {0.4, 0.9};
  e.ctl.attach(rb.get());
  e.ctl.jogSpeed = 0.1;
  e.ctl.override = 1;
  e.frames.user.push_back({.name = "tilted", .rpy = {0, 0.3, 0}});
  const V3 p0 = M4::getTranslation(rb->tcp());
  ASSERT_TRUE(e.ctl.jog({.axis = 2, .dir = 1, .frame = "user:0"}));
  test::runFor(e.ctl, 0.5, 0.01);
  const V3 moved = M4::getTranslation(rb->tcp()) - p0;
  // Within the arm's plane the frame's z axis (sin 0.3, 0, cos 0.3) is reachable: the TCP moves along it.
  const V3 axis{std::sin(0.3), 0, std::cos(0.3)};
  EXPECT_GT(V3::dot(moved, axis), 0.005);
  EXPECT_LT(V3::len(moved - axis * V3::dot(moved, axis)), 0.1 * V3::len(moved));
}

TEST(CtlJog, StepJogMovesByTheAmount) {
  auto rb = test::loadMx58();
  ASSERT_TRUE(rb);
  Engine e;
  e.ctl.attach(rb.get());
  auto finish = [&] {
    for (int i = 0; i < 600 && e.ctl.motion; ++i) e.ctl.update(0.02);
    EXPECT_FALSE(e.ctl.motion);
  };
  const int d = rb->kin->group.dofs[0];
  const double q0 = rb->q[d];
  e.ctl.stepJog({.joint = d, .dir = -1}, 0.1);
  ASSERT_TRUE(e.ctl.motion);
  EXPECT_EQ(e.ctl.motion->kind, "movej");
  finish();
  EXPECT_NEAR(rb->q[d], q0 - 0.1, 1e-9);

  struct Case {
    int axis;
    const char* frame;
    V3 move;      // expected TCP translation, world
    double turn;  // expected reorientation
  };
  const M4 tool = e.frames.mat("tool", rb.get());
  const V3 toolY{tool.at(0, 1), tool.at(1, 1), tool.at(2, 1)};
  for (Case c : {Case{2, "world", {0, 0, 0.01}, 0}, {1, "tool", toolY * 0.01, 0}, {3, "tool", {}, 0.1}}) {
    SCOPED_TRACE(c.axis);
    const M4 T0 = rb->tcp();
    e.ctl.stepJog({.axis = c.axis, .dir = 1, .frame = c.frame}, c.axis < 3 ? 0.01 : 0.1);
    ASSERT_TRUE(e.ctl.motion) << e.ctl.segErr;
    EXPECT_EQ(e.ctl.motion->kind, "movel");
    finish();
    const M4 T1 = rb->tcp();
    const V3 moved = M4::getTranslation(T1) - M4::getTranslation(T0);
    EXPECT_LT(V3::dist(moved, c.move), 2e-5);
    EXPECT_NEAR(rotAngle(T0, T1), c.turn, 1e-4);
  }
}

}  // namespace
}  // namespace vantor
