// The fleet: executors of the station's other robots frozen and slowed with the controller, the
// contact check with fresh contacts only, the other robots' gripper, and the multi-robot jog.
// Every station is built of MX58s added through the robot library and stepped with a fixed frame.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "engine/app/engine.h"
#include "engine/core/bus_events.h"
#include "engine/core/number_format.h"
#include "engine/motion/planner.h"
#include "engine/program/execution.h"
#include "engine/program/fleet.h"
#include "engine/scene/scene_objects.h"
#include "support/alloc_counter.h"
#include "support/ctl_robots.h"

namespace vantor {
namespace {

constexpr double kDt = 0.01;
constexpr double kPi = std::numbers::pi;

// MX58s named "left", "right", … placed at the given poses; the first is the active robot. Tests
// ASSERT the build, which fails where an MX58 does not load.
class FleetStation : public ::testing::Test {
protected:
  [[nodiscard]] bool build(const std::vector<Pose>& at) {
    static const char* names[] = {"left", "right", "third", "fourth"};
    for (size_t i = 0; i < at.size(); ++i) {
      std::unique_ptr<RobotInstance> rb = test::loadMx58();
      if (!rb) return false;
      rb->placement = at[i];
      rb->applyPlacement();
      rb->q = rb->home;
      keys.push_back(e.app.addRobot(std::move(rb), i == 0));
      e.library.entry(keys.back())->name = names[i];
    }
    e.ctl.override = 1;
    return true;
  }

  RobotInstance& robot(size_t i) { return *e.library.entry(keys[i])->rb; }
  RobotExecutor& exec(size_t i) { return e.fleet.exec(*e.library.entry(keys[i])); }

  // Joint 1 (the base turn) of robot i at its home value + dq1.
  std::vector<double> turned(size_t i, double dq1) {
    std::vector<double> q = robot(i).home;
    q[0] += dq1;
    return q;
  }

  void frames(double seconds) {
    for (int k = 0, n = static_cast<int>(std::lround(seconds / kDt)); k < n; ++k) frame();
  }
  void frame() {
    now += kDt * 1000;
    e.app.frame(now);
  }
  // Frames until neither the controller nor any executor moves; the time that took.
  double untilStill(double maxT = 60) {
    double t = 0;
    while ((e.ctl.motion || e.fleet.moving()) && t < maxT) {
      frame();
      t += kDt;
    }
    return t;
  }

  static SegOptions joints(double speed = 0.5) {
    SegOptions o;
    o.speed = speed;
    return o;
  }

  void addBox(const std::string& name, const V3& at, double size, bool fixed) {
    AddOptions o;
    o.name = name;
    o.xyz = at;
    o.size = V3{size, size, size};
    o.fixed = fixed;
    e.sceneObjs.add("box", o);
  }

  Engine e;
  std::vector<std::string> keys;
  double now = 0;
};

// Two robots 0.35 m apart, turned alike: their arms overlap at home and part when they turn apart.
const std::vector<Pose> kOverlapping = {Pose{{0, 0, 0}, {0, 0, kPi}}, Pose{{-0.35, 0, 0}, {0, 0, kPi}}};
// Far enough apart never to touch.
const std::vector<Pose> kApart = {Pose{{0, 0, 0}, {0, 0, 0}}, Pose{{2, 0, 0}, {0, 0, 0}}};

TEST_F(FleetStation, DisableFreezesEveryRobotMidPathAndEnableLetsThemMoveOn) {
  ASSERT_TRUE(build(kApart));
  ASSERT_TRUE(moveJ(e.ctl, turned(0, 1.0), joints()));
  ASSERT_TRUE(moveJ(exec(1), turned(1, -1.0), joints()));
  frames(0.4);
  const std::vector<double> qa = robot(0).q, qb = robot(1).q;
  ASSERT_GT(std::abs(qb[0] - robot(1).home[0]), 0.05) << "the other robot is on its way";

  e.ctl.enable(false);
  frames(0.5);
  EXPECT_EQ(robot(0).q, qa);
  EXPECT_EQ(robot(1).q, qb);
  EXPECT_FALSE(e.fleet.moving());
  for (double v : robot(1).qd) EXPECT_EQ(v, 0);
  EXPECT_FALSE(moveJ(exec(1), turned(1, -1.0), joints())) << "refused exactly as the controller refuses";

  // The program issues the interrupted moves again from wherever the robots are.
  e.ctl.enable(true);
  ASSERT_TRUE(moveJ(e.ctl, turned(0, 1.0), joints()));
  ASSERT_TRUE(moveJ(exec(1), turned(1, -1.0), joints()));
  untilStill();
  EXPECT_NEAR(robot(0).q[0], robot(0).home[0] + 1.0, 1e-9);
  EXPECT_NEAR(robot(1).q[0], robot(1).home[0] - 1.0, 1e-9);
  EXPECT_EQ(e.ctl.state, CtlState::idle);
}

TEST_F(FleetStation, RobotBlocksOfAProgramRunOnTheExecutorsAndResumeAfterDisable) {
  ASSERT_TRUE(build(kApart));
  const double left = robot(0).home[0] + rad(-50), right = robot(1).home[0] + rad(60);
  e.program.text = "robot* = right {\njoint 1 = " + nf(deg(right)) + "\n}\nrobot* = left {\njoint 1 = " + nf(deg(left)) +
                   "\n}";
  e.exec.run();
  ASSERT_EQ(e.exec.state, RunState::running);
  frames(0.5);
  ASSERT_TRUE(e.fleet.moving() && e.ctl.motion) << "both blocks run at the same time";

  e.ctl.enable(false);
  const std::vector<double> qa = robot(0).q, qb = robot(1).q;
  frames(0.5);
  EXPECT_EQ(robot(0).q, qa);
  EXPECT_EQ(robot(1).q, qb);
  EXPECT_EQ(e.exec.state, RunState::paused);

  e.ctl.enable(true);
  e.exec.run();
  for (double t = 0; e.exec.state == RunState::running && t < 30; t += kDt) frame();
  EXPECT_EQ(e.exec.state, RunState::stopped);
  EXPECT_NEAR(robot(0).q[0], left, 1e-6);
  EXPECT_NEAR(robot(1).q[0], right, 1e-6);
}

TEST_F(FleetStation, OverrideSlowsTheOtherRobotsAsMuchAsTheActiveOne) {
  ASSERT_TRUE(build(kApart));
  std::vector<double> took;
  for (double override : {1.0, 0.1}) {
    e.ctl.override = override;
    const double back = took.empty() ? 0.8 : 0.0;
    ASSERT_TRUE(moveJ(e.ctl, turned(0, back), joints()));
    ASSERT_TRUE(moveJ(exec(1), turned(1, back), joints()));
    double tActive = 0, tOther = 0;
    for (double t = kDt; (e.ctl.motion || e.fleet.moving()) && t < 60; t += kDt) {
      frame();
      if (e.ctl.motion) tActive = t;
      if (e.fleet.moving()) tOther = t;
    }
    EXPECT_NEAR(tOther, tActive, 1.5 * kDt) << "override " << override;
    took.push_back(tOther);
  }
  EXPECT_NEAR(took[1] / took[0], 10, 0.3);
}

TEST_F(FleetStation, RobotsOverlappingAtTheStartStopOnlyOnceTheyPartAndTouchAgain) {
  ASSERT_TRUE(build(kOverlapping));
  frames(0.1);
  EXPECT_EQ(e.fleet.hits, std::vector<std::string>{"left hits right"});
  EXPECT_EQ(e.ctl.state, CtlState::idle) << "nothing moves";

  // Both turn away: the contact they start in is not fresh.
  ASSERT_TRUE(moveJ(e.ctl, turned(0, -1.5), joints()));
  ASSERT_TRUE(moveJ(exec(1), turned(1, 1.5), joints()));
  untilStill();
  ASSERT_NE(e.ctl.state, CtlState::stopped) << (e.ctl.fault ? e.ctl.fault->msg : "");
  EXPECT_TRUE(e.fleet.hits.empty());

  ASSERT_TRUE(moveJ(e.ctl, robot(0).home, joints()));
  ASSERT_TRUE(moveJ(exec(1), robot(1).home, joints()));
  untilStill();
  ASSERT_EQ(e.ctl.state, CtlState::stopped);
  EXPECT_EQ(e.ctl.fault->msg, "left hits right");
  EXPECT_GT(std::abs(robot(1).q[0] - robot(1).home[0]), 0.01) << "stopped before reaching home";

  // After Reset the robots may part again without a second stop.
  e.ctl.reset();
  EXPECT_EQ(e.fleet.recover, std::vector<std::string>{"left hits right"});
  ASSERT_TRUE(moveJ(e.ctl, turned(0, -1.5), joints()));
  ASSERT_TRUE(moveJ(exec(1), turned(1, 1.5), joints()));
  untilStill();
  EXPECT_EQ(e.ctl.state, CtlState::idle);
  EXPECT_FALSE(e.fleet.recover) << "cleared once no contact remains";
}

TEST_F(FleetStation, TheCheckAllocatesNothingWhileTheContactsStayTheSame) {
  ASSERT_TRUE(build(kOverlapping));
  addBox("crate", V3{2, 2, 0.1}, 0.1, true);
  ASSERT_TRUE(moveJ(exec(1), turned(1, 0.01), joints(0.01)));
  e.fleet.check();
  ASSERT_EQ(e.fleet.hits.size(), 1u);
  EXPECT_EQ(test::countAllocations([&] {
              for (int k = 0; k < 10; ++k) e.fleet.check();
            }),
            0);
}

TEST_F(FleetStation, AFixedObstacleStopsEverythingAndALoosePartDoesNot) {
  ASSERT_TRUE(build(kApart));
  // Where robot 1's tool passes halfway along its turn.
  const V3 mid = M4::getTranslation(robot(1).tcp(turned(1, 0.6)));
  struct Case {
    bool fixed;
    bool stops;
  };
  for (Case c : {Case{false, false}, Case{true, true}}) {
    SCOPED_TRACE(c.fixed ? "fixed" : "loose");
    e.sceneObjs.clear();
    addBox("crate", mid, 0.12, c.fixed);
    ASSERT_TRUE(moveJ(e.ctl, turned(0, 0.5), joints()));
    ASSERT_TRUE(moveJ(exec(1), turned(1, 1.2), joints()));
    untilStill();
    if (!c.stops) {
      EXPECT_EQ(e.ctl.state, CtlState::idle);
      EXPECT_NEAR(robot(1).q[0], robot(1).home[0] + 1.2, 1e-9);
      ASSERT_TRUE(moveJ(e.ctl, robot(0).home, joints()));
      ASSERT_TRUE(moveJ(exec(1), robot(1).home, joints()));
      untilStill();
      continue;
    }
    ASSERT_EQ(e.ctl.state, CtlState::stopped);
    EXPECT_EQ(e.ctl.fault->msg, "right: crate is in the way");
    EXPECT_LT(robot(1).q[0], robot(1).home[0] + 0.6) << "stopped on the way in";
    EXPECT_LT(robot(0).q[0], robot(0).home[0] + 0.5) << "the active robot froze too";
    EXPECT_FALSE(e.fleet.moving());
  }

  // After Reset, backing out of the obstacle does not stop again; driving in again does.
  e.ctl.reset();
  ASSERT_TRUE(moveJ(exec(1), robot(1).home, joints()));
  untilStill();
  EXPECT_EQ(e.ctl.state, CtlState::idle);
  ASSERT_TRUE(moveJ(exec(1), turned(1, 1.2), joints()));
  untilStill();
  EXPECT_EQ(e.ctl.state, CtlState::stopped);
}

TEST_F(FleetStation, GripperCloseInAnotherRobotsBlockMovesItsFingersAndNoOutput) {
  ASSERT_TRUE(build(kApart));
  int ioEvents = 0;
  Subscription sub = e.bus.on(ev::io, [&] { ++ioEvents; });
  const std::array<int, IO::count> before = e.io.dout;
  const Gripper& g = *robot(1).cfg.gripper;
  const int finger = robot(1).kin->dofIndex.at(g.joint);

  e.program.text = "robot = right {\ngripper close\n}\n";
  e.exec.run();
  for (double t = 0; e.exec.state == RunState::running && t < 10; t += kDt) frame();
  ASSERT_EQ(e.exec.state, RunState::stopped);
  EXPECT_NEAR(robot(1).q[finger], g.closed, 1e-6);
  EXPECT_NEAR(robot(0).q[finger], g.open, 1e-6) << "the active robot's fingers stay";
  EXPECT_EQ(e.io.dout, before);
  EXPECT_EQ(ioEvents, 0);
  sub();
}

// With the second of two robots of the same model active, a block naming the first runs on the
// first: blocks find their robot by library key, not by the model's id the two share.
TEST_F(FleetStation, ABlockFindsItsRobotByLibraryKeyWhenTheSecondOfTwoAlikeIsActive) {
  ASSERT_TRUE(build(kApart));
  e.app.switchRobot(keys[1], {}, {});
  ASSERT_EQ(e.ctl.rb, &robot(1));
  const Gripper& g = *robot(0).cfg.gripper;
  const int finger = robot(0).kin->dofIndex.at(g.joint);

  e.program.text = "robot = left {\ngripper close\n}\n";
  e.exec.run();
  for (double t = 0; e.exec.state == RunState::running && t < 10; t += kDt) frame();
  ASSERT_EQ(e.exec.state, RunState::stopped);
  EXPECT_NEAR(robot(0).q[finger], g.closed, 1e-6);
  EXPECT_NEAR(robot(1).q[finger], g.open, 1e-6) << "the active robot's fingers stay";
}

// Messages about robot blocks name the robot as the station calls it, the active one included.
TEST_F(FleetStation, BlockMessagesNameTheStationRobotNotItsModel) {
  ASSERT_TRUE(build(kApart));
  e.program.text = "robot* = left {\nwait 0.1\n}\nrobot* = left {\nwait 0.1\n}";
  e.exec.run();
  for (double t = 0; e.exec.state == RunState::running && t < 1; t += kDt) frame();
  ASSERT_FALSE(e.toast.items().empty());
  EXPECT_EQ(e.toast.items().back().text, "line 1: left is in two robot* blocks that run together");
}

TEST_F(FleetStation, ExecutorsLiveUntilTheirRobotLeavesIsRebuiltOrTheProgramStarts) {
  ASSERT_TRUE(build({kApart[0], kApart[1], Pose{{-2, 0, 0}, {}}}));
  RobotExecutor& x = exec(1);
  EXPECT_EQ(&exec(1), &x) << "the same robot instance keeps its executor";
  exec(2);
  robot(1).version++;  // a rebuild
  EXPECT_NE(&exec(1), &x);
  e.app.removeRobot(keys[2]);
  frame();
  EXPECT_EQ(e.fleet.find(keys[2]), nullptr);
  EXPECT_NE(e.fleet.find(keys[1]), nullptr);
  e.fleet.clear();
  EXPECT_TRUE(e.fleet.execs.empty());
}

TEST_F(FleetStation, MultiRobotJogKeepsTheOtherTcpWhereItWasRelativeToTheJoggedOne) {
  ASSERT_TRUE(build({Pose{{0, 0, 0}, {}}, Pose{{0.9, 0, 0}, {0, 0, kPi}}}));
  e.fleet.setMultiJog(true);
  EXPECT_EQ(e.toast.items().back().text, "Multi robot jog on: the other robots follow the jogged TCP");
  frame();  // the follow relation is recorded
  const M4 rel0 = M4::invert(robot(0).tcp()) * robot(1).tcp();
  const std::vector<double> q1 = robot(1).q;

  JogSpec up;
  up.axis = 2;
  e.ctl.stepJog(up, 0.05);
  untilStill();
  const M4 rel = M4::invert(robot(0).tcp()) * robot(1).tcp();
  for (int k = 0; k < 16; ++k) EXPECT_NEAR(rel[k], rel0[k], 2e-4) << k;
  EXPECT_NE(robot(1).q, q1);

  e.fleet.setMultiJog(false);
  EXPECT_EQ(e.toast.items().back().text, "Multi robot jog off");
  const std::vector<double> held = robot(1).q;
  e.ctl.stepJog(up, -0.05);
  untilStill();
  EXPECT_EQ(robot(1).q, held);
}

}  // namespace
}  // namespace vantor
