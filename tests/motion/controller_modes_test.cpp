// The control modes: the velocity loop against its differential equation, effort mode against the
// planar arm's closed-form gravity torques, saturation, divergence, and the MX58 holding and moving
// under auto-tuned gains.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <limits>
#include <numbers>

#include "engine/app/engine.h"
#include "engine/motion/controller.h"
#include "engine/motion/planner.h"
#include "support/alloc_counter.h"
#include "support/ctl_robots.h"

namespace vantor {
namespace {

using test::PlanarArm;
constexpr double G = 9.81;

// Joint efforts that hold the planar arm against gravity at q (both joints about +Y, so a link
// reaching along +x needs a negative effort).
std::array<double, 2> gravityTorques(double q1, double q2) {
  using A = PlanarArm;
  // Horizontal reach of each centre of mass: a rotation about +Y by q sends x to x·cos q (and z to −x·sin q).
  double x1 = A::c1 * std::cos(q1);
  double x2 = A::L1 * std::cos(q1) + A::c2 * std::cos(q1 + q2);
  double x2own = A::c2 * std::cos(q1 + q2);
  return {-G * (A::m1 * x1 + A::m2 * x2), -G * A::m2 * x2own};
}

TEST(CtlVelocity, CommandMovesTheReferenceAndTheJointLagsWithTheLoopsTimeConstant) {
  Engine e;
  e.ctl.safety = {};  // no monitor: the planar arm swings below the floor plane
  auto rb = test::planarArm();
  e.ctl.attach(rb.get());
  e.ctl.controller = CtlMode::velocity;
  e.ctl.velCmd = {0.5, 9};  // the second beyond its limit of 2 rad/s
  const double dt = 0.001;
  // Independent truth: the loop's differential equation with error x = q_ref − q and speed w:
  // ẋ = v − w, ẇ = (v + 25 x − w) / τ, integrated with RK4 at a tenth of the frame.
  auto truth = [&](double v, double T) {
    const double tau = e.ctl.velTau;
    double x = 0, w = 0, h = dt / 10;
    auto f = [&](double xx, double ww) { return std::pair{v - ww, (v + 25 * xx - ww) / tau}; };
    for (int i = 0; i < static_cast<int>(T / h + 0.5); ++i) {
      auto [a1, b1] = f(x, w);
      auto [a2, b2] = f(x + h / 2 * a1, w + h / 2 * b1);
      auto [a3, b3] = f(x + h / 2 * a2, w + h / 2 * b2);
      auto [a4, b4] = f(x + h * a3, w + h * b3);
      x += h / 6 * (a1 + 2 * a2 + 2 * a3 + a4);
      w += h / 6 * (b1 + 2 * b2 + 2 * b3 + b4);
    }
    return w;
  };
  test::runFor(e.ctl, e.ctl.velTau, dt);
  EXPECT_NEAR(e.ctl.ref.qd[0], 0.5, 1e-12);
  EXPECT_NEAR(e.ctl.ref.qd[1], PlanarArm::v2, 1e-12);
  EXPECT_NEAR(e.ctl.ref.q[0], 0.5 * e.ctl.velTau, 1e-9);
  for (int d = 0; d < 2; ++d) {
    double v = e.ctl.ref.qd[d];
    // One time constant after the start: about 1 − 1/e of the speed, as the equation says.
    EXPECT_NEAR(rb->qd[d], truth(v, e.ctl.velTau), 0.02 * v) << d;
    EXPECT_GT(rb->qd[d], 0.5 * v);
    EXPECT_LT(rb->qd[d], 0.9 * v);
  }
  test::runFor(e.ctl, 0.3, dt);
  EXPECT_NEAR(rb->qd[0], 0.5, 0.01);

  // A zero command: the reference stops and the joint comes to rest behind it.
  e.ctl.velCmd = {0, 0};
  test::runFor(e.ctl, 0.5, dt);
  EXPECT_NEAR(rb->qd[0], 0, 1e-3);
}

struct EffortRig {
  Engine e;
  std::unique_ptr<RobotInstance> rb;
  explicit EffortRig(std::unique_ptr<RobotInstance> robot) : rb(std::move(robot)) {
    e.ctl.controller = CtlMode::effort;
    e.ctl.attach(rb.get());
  }
  void zeroGains() {
    for (auto* g : {&e.ctl.pid.kp, &e.ctl.pid.ki, &e.ctl.pid.kd}) std::fill(g->begin(), g->end(), 0.0);
  }
};

TEST(CtlEffort, FeedForwardVariantsAgainstTheClosedFormGravity) {
  struct Case {
    const char* name;
    bool gravComp, ctFF;
    bool holds;
  };
  for (Case c : {Case{"gravity", true, false, true},
                 {"computed torque", false, true, true},
                 {"none", false, false, false}}) {
    SCOPED_TRACE(c.name);
    EffortRig r(test::planarArm());
    r.zeroGains();  // only the feed-forward acts
    r.e.ctl.gravComp = c.gravComp;
    r.e.ctl.ctFF = c.ctFF;
    r.e.ctl.update(0.01);
    auto tg = gravityTorques(0, 0);
    if (c.holds) {
      EXPECT_NEAR(r.rb->tau[0], tg[0], 1e-6);
      EXPECT_NEAR(r.rb->tau[1], tg[1], 1e-6);
      EXPECT_NEAR(r.rb->q[0], 0, 1e-9);
      EXPECT_NEAR(r.rb->q[1], 0, 1e-9);
    } else {
      EXPECT_EQ(r.rb->tau[0], 0);
      EXPECT_GT(r.rb->q[0], 1e-4);  // falls: about +Y, down is positive
    }
  }
}

TEST(CtlEffort, SaturatedJointIsClippedToItsEffortLimit) {
  EffortRig r(test::planarArm(0.5));
  r.e.ctl.update(0.01);
  EXPECT_EQ(r.e.ctl.sat, (std::vector<int>{1}));
  EXPECT_DOUBLE_EQ(r.rb->tau[1], -0.5);
  EXPECT_NEAR(r.rb->tau[0], gravityTorques(r.rb->q[0], r.rb->q[1])[0], 0.5);
  // The wrist sags until the PID error makes up for the missing feed-forward it cannot get.
  test::runFor(r.e.ctl, 1, 0.01);
  EXPECT_GT(r.rb->q[1], 0.1);
}

TEST(CtlEffort, DivergingDynamicsStopTheRobot) {
  EffortRig r(test::planarArm(0));  // no effort limit on joint 2
  // Joint limits keep any finite blow-up bounded; a gain beyond every bound makes the torque infinite.
  r.e.ctl.pid.kp[1] = std::numeric_limits<double>::infinity();
  r.e.ctl.ref.q[1] = 0.1;
  test::runFor(r.e.ctl, 1, 0.05);
  EXPECT_EQ(r.e.ctl.state, CtlState::stopped);
  ASSERT_TRUE(r.e.ctl.fault);
  EXPECT_EQ(r.e.ctl.fault->msg, "dynamics diverged — lower the PID gains");
}

TEST(CtlEffort, AutoTuneGivesCriticallyDampedGainsForTheBandwidth) {
  EffortRig r(test::planarArm());
  const Dyn& dyn = *r.rb->dyn;
  std::vector<double> M = dyn.massMatrix(dyn.segments(r.rb->fk(), r.rb->toolMat()));
  const double w = 2 * std::numbers::pi * 8;
  for (int d = 0; d < 2; ++d) {
    double I = M[d * 2 + d];
    EXPECT_NEAR(r.e.ctl.pid.kp[d], I * w * w, 1e-9 * I * w * w);
    EXPECT_NEAR(r.e.ctl.pid.kd[d], 2 * I * w, 1e-9 * I * w);
    EXPECT_NEAR(r.e.ctl.pid.ki[d], I * w * w * w / 20, 1e-9 * I * w * w * w);
  }
}

TEST(CtlEffort, FrictionFromTheJointDynamics) {
  EffortRig r(test::planarArm(30, "<dynamics damping=\"0.3\" friction=\"0.2\"/>"));
  EXPECT_EQ(r.e.ctl.friction(0, 1.0), 0);
  EXPECT_NEAR(r.e.ctl.friction(1, 0.5), 0.3 * 0.5 + 0.2 * std::tanh(50), 1e-12);
  EXPECT_NEAR(r.e.ctl.friction(1, -0.001), -0.0003 - 0.2 * std::tanh(0.1), 1e-12);
}

TEST(CtlEffort, Mx58HoldsStillAgainstGravityForTenSeconds) {
  struct Case {
    const char* name;
    bool gravComp;
    double worstMm, endMm;
  };
  // With the gravity feed-forward the hold is exact; the auto-tuned PID alone sags at first and its
  // integrator brings the arm back.
  for (Case c : {Case{"gravity feed-forward", true, 1, 1}, {"PID alone", false, 20, 1}}) {
    SCOPED_TRACE(c.name);
    auto robot = test::loadMx58();
    ASSERT_TRUE(robot);
    EffortRig r(std::move(robot));
    r.e.ctl.gravComp = c.gravComp;
    const V3 p0 = M4::getTranslation(r.rb->tcp());
    double worst = 0;
    test::runFor(r.e.ctl, 10, 1.0 / 60,
                 [&] { worst = std::max(worst, V3::dist(M4::getTranslation(r.rb->tcp()), p0)); });
    const double end = V3::dist(M4::getTranslation(r.rb->tcp()), p0);
    EXPECT_EQ(r.e.ctl.state, CtlState::idle);
    EXPECT_LT(worst, c.worstMm * 1e-3);
    EXPECT_LT(end, c.endMm * 1e-3);
    std::printf("[ figures  ] hold, %s: worst TCP drift over 10 s %.4f mm, at the end %.4f mm\n", c.name, worst * 1000,
                end * 1000);
  }
}

TEST(CtlEffort, Mx58TracksANinetyDegreeJointMoveAndSettles) {
  auto robot = test::loadMx58();
  ASSERT_TRUE(robot);
  EffortRig r(std::move(robot));
  Ctl& ctl = r.e.ctl;
  // The shoulder lifting or lowering the arm by 90° against gravity, a planned joint move at full speed.
  const int d = r.rb->kin->group.dofs[1];
  const double q0 = ctl.ref.q[d], D = std::numbers::pi / 2;
  auto [lo, hi] = r.rb->kin->limits(d);
  const double target = q0 + D <= hi ? q0 + D : q0 - D;
  ASSERT_GE(target, lo);
  std::vector<double> qT = ctl.ref.q;
  qT[d] = target;
  ASSERT_TRUE(moveJ(ctl, qT, {}));
  double worst = 0;
  int frames = 0;
  while (ctl.motion && frames < 600) {
    ctl.update(1.0 / 60);
    ++frames;
    worst = std::max(worst, std::abs(r.rb->q[d] - ctl.ref.q[d]));
  }
  EXPECT_FALSE(ctl.motion);
  EXPECT_GT(frames, 30);  // a real move, not a jump
  EXPECT_LT(worst, rad(3));
  test::runFor(ctl, 1.5, 1.0 / 60);
  EXPECT_NEAR(r.rb->q[d], target, rad(0.1));
  EXPECT_LT(std::abs(r.rb->qd[d]), 0.01);
  std::printf("[ figures  ] 90° move: %d frames, worst lag %.3f°, final error %.4f°\n", frames, deg(worst),
              deg(std::abs(r.rb->q[d] - target)));
}

TEST(CtlEffort, FramesAllocateNothing) {
  auto robot = test::loadMx58();
  ASSERT_TRUE(robot);
  EffortRig r(std::move(robot));
  r.e.ctl.update(0.05);  // sizes the scratch
  EXPECT_EQ(test::countAllocations([&] {
              for (int i = 0; i < 10; ++i) r.e.ctl.update(0.05);
            }),
            0);
  r.e.ctl.controller = CtlMode::position;
  r.e.ctl.update(0.05);
  EXPECT_EQ(test::countAllocations([&] { r.e.ctl.update(0.05); }), 0);
}

}  // namespace
}  // namespace vantor
