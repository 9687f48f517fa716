// Robot blocks through the executor seam: a second robot (a planar arm) with a drive of its own,
// standing in for the fleet.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/motion/planner.h"
#include "support/exec_support.h"

namespace vantor::test {
namespace {

// A drive reduced to what the executor needs: it steps its motion when told to and keeps the
// messages of protective stops for the tests.
class TestDrive : public RobotDrive {
public:
  explicit TestDrive(Engine& engine) : RobotDrive(engine), engine_(engine) {}
  void protectiveStop(const std::string& msg, std::vector<std::string>) override {
    stops.push_back(msg);
    // The motion is dropped before the program is halted, so the arm stands still from this
    // moment.
    motion.reset();
    engine_.exec.halt();
  }
  void step(double dt) {
    // update returns true once the motion is complete; clearing it then is how the tests see that
    // the arm has finished.
    if (motion && motion->update(dt)) motion.reset();
  }
  std::vector<std::string> stops;

private:
  Engine& engine_;
};

class ExecutionBlocksTest : public ExecFixture {
protected:
  void SetUp() override {
    ExecFixture::SetUp();
    arm = planarArm({0.3, 0.2});
    drive.rb = arm.get();
    const size_t n = arm->q.size();
    // The arm starts with all three reference vectors at zero, one entry per joint.
    drive.ref = {std::vector<double>(n, 0), std::vector<double>(n, 0), std::vector<double>(n, 0)};
    Target q1;
    q1.name = "Q1";
    q1.q.set("j1", 0.6);
    q1.q.set("j2", -0.4);
    armTargets.push_back(q1);
    // The context holds plain pointers to members of this fixture, which therefore have to live as
    // long as the program runs.
    armCx = {"arm", "arm", arm.get(), &drive, &armTargets, false, {}};
    e.exec.fleet.robots = [this] {
      return std::vector<ProgramRobot>{{rb->id, rb->name, &e.program.targets, 6}, {"arm", "arm", &armTargets, 2}};
    };
    // Only the arm gets a context from here, and none when withExecutor is false, which is how a
    // robot without an executor is played.
    e.exec.fleet.context = [this](const std::string& key) { return key == "arm" && withExecutor ? &armCx : nullptr; };
    // The arm moves only if this hook steps it, so a test that sets its own each has to call
    // drive.step as well.
    each = [this] { drive.step(dt); };
  }
  bool armAt(double j1, double j2) const {
    return std::abs(drive.ref.q[0] - j1) < 1e-6 && std::abs(drive.ref.q[1] - j2) < 1e-6;
  }

  std::unique_ptr<RobotInstance> arm;
  TestDrive drive{e};
  Targets armTargets;
  ExecContext armCx;
  bool withExecutor = true;
};

TEST_F(ExecutionBlocksTest, AdjacentParallelBlocksRunTogetherAndTheMainThreadWaitsForBoth) {
  int together = 0, doneBefore = 0;
  each = [&] {
    drive.step(dt);
    together += drive.motion && e.ctl.motion;
    // Decided once, in the first frame with output 4 on: 1 if both robots have stopped and the arm
    // is at Q1, otherwise -1. Later frames leave the value alone.
    if (!e.io.dout[4]) doneBefore = 0;
    else if (doneBefore == 0) doneBefore = !drive.motion && !e.ctl.motion && armAt(0.6, -0.4) ? 1 : -1;
  };
  start("robot* = arm {\nmovej Q1\n}\n# between\nrobot* = \"" + rb->name + "\" {\nmovel A\n}\nset_do 4 1");
  runToEnd();
  ASSERT_EQ(e.exec.state, RunState::stopped) << lastError();
  EXPECT_GT(together, 10);
  EXPECT_EQ(doneBefore, 1);
  EXPECT_LT(V3::dist(tcp(), at("A")), 1e-4);
}

TEST_F(ExecutionBlocksTest, ARobotBlockRunsItsLinesOnThatRobotThenTheMainGoesOn) {
  bool mainWhileArm = false;
  each = [&] {
    drive.step(dt);
    // Stays true once both have moved in the same frame, which a block without the star must not
    // allow.
    mainWhileArm = mainWhileArm || (drive.motion && e.ctl.motion);
  };
  start("robot = arm {\nmovej Q1\n}\nmovel A");
  runToEnd();
  ASSERT_EQ(e.exec.state, RunState::stopped) << lastError();
  EXPECT_TRUE(armAt(0.6, -0.4));
  EXPECT_FALSE(mainWhileArm);
  EXPECT_LT(V3::dist(tcp(), at("A")), 1e-4);
}

TEST_F(ExecutionBlocksTest, ParallelBlockFromARoutineOfTheMainProgramStarts) {
  // The block sits in a routine, but the routine is called by the main program and not from
  // another block, so it is allowed to start.
  start("call r\nproc r\nrobot* = arm {\nmovej Q1\n}\nendproc");
  runToEnd();
  EXPECT_EQ(e.exec.state, RunState::stopped) << lastError();
  EXPECT_TRUE(armAt(0.6, -0.4));
}

TEST_F(ExecutionBlocksTest, BlockErrors) {
  // The first two cases break the rules for starting parallel blocks, the third fails inside a
  // running block, and the last finds no context for the arm.
  struct Case {
    const char* text;
    const char* msg;
    bool executor;
  } cases[] = {
      {"robot* = arm {\nmovej Q1\n}\nrobot* = arm {\nmovej Q1\n}",
       "line 1: arm is in two robot* blocks that run together", true},
      {"robot = arm {\ncall r\n}\nproc r\nrobot* = arm {\nmovej Q1\n}\nendproc",
       "line 5: arm: robot* blocks start from the main program, not from inside another block", true},
      {"robot* = arm {\nmovej Q1 speed=0\n}", "line 2: arm: speed must be above 0", true},
      {"robot = arm {\nmovej Q1\n}", "line 1: arm has no executor to run robot blocks on", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    withExecutor = c.executor;
    start(c.text);
    runToEnd(5);
    EXPECT_EQ(e.exec.state, RunState::paused);
    EXPECT_EQ(lastError(), c.msg);
    // The paused program is ended so that the next case starts afresh.
    e.exec.stopProg();
  }
}

}  // namespace
}  // namespace vantor::test
