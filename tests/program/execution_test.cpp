// Program execution on the built-in MX58 at a fixed frame time: fly-by through loops and read-ahead,
// stop points, I/O timing, loops and routines, step mode, lifecycle and run-time errors.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "support/exec_support.h"

namespace vantor::test {
namespace {

using ::testing::HasSubstr;

using ExecutionTest = ExecFixture;

TEST_F(ExecutionTest, LoopedFlyByPassesEveryPointAtSpeedEveryRound) {
  e.program.loop = true;
  start("movel A z10\nn = n + 1\nmovel B z10\nmovel C z10");
  // The program loops without end, so the time of 9 s is what stops the run.
  runWhile([] { return true; }, 9);
  ASSERT_EQ(e.exec.state, RunState::running);
  const double rounds = var("n");
  EXPECT_GE(rounds, 3);
  for (const char* name : {"A", "B", "C"}) {
    SCOPED_TRACE(name);
    std::vector<size_t> near = passes(path, at(name), 0.012);
    ASSERT_GE(near.size(), 3u);
    for (size_t k : near) {
      // A corner cuts inside the zone: close to the point, never on it.
      EXPECT_LT(V3::dist(path[k], at(name)), 0.0101);
      // Touching the point would mean that the robot had driven up to it instead of rounding it.
      EXPECT_GT(V3::dist(path[k], at(name)), 0.0003);
    }
  }
  // The turn at each point slows the TCP down but never stops it.
  double slowest = 1;
  // The first half second is left out, because the robot starts from rest there.
  for (size_t k = static_cast<size_t>(0.5 / dt); k < path.size(); ++k) slowest = std::min(slowest, speed(k));
  EXPECT_GT(slowest, 0.01);
  // Variables keep their values from round to round: one increment per visit of A.
  EXPECT_NEAR(rounds, static_cast<double>(passes(path, at("A"), 0.012).size()), 1);
}

TEST_F(ExecutionTest, OutputBetweenFlyByMovesSwitchesAsTheCornerBegins) {
  int cornerFrame = -1, doFrame = -1;
  ScopedSubscription onNext(e.bus.on(ev::motionNext, [&](const BusArgs& a) {
    // The event comes during the controller step, before the frame is added to path, so the size
    // is the index this frame will get. Only the first move to B counts.
    if (a.get<const Segment*>(0)->label == "B" && cornerFrame < 0) cornerFrame = static_cast<int>(path.size());
  }));
  each = [&] {
    // Here the frame is already in path, hence the -1: both numbers are then indices of the same
    // kind.
    if (e.io.dout[2] && doFrame < 0) doFrame = static_cast<int>(path.size()) - 1;
  };
  start("movel A z10\nset_do 2 1\nmovel B");
  runToEnd();
  ASSERT_EQ(e.exec.state, RunState::stopped);
  ASSERT_GE(cornerFrame, 0);
  // The corner began in the controller step of one frame; the program sees it in the next.
  EXPECT_EQ(doFrame, cornerFrame + 1);
  const double d = V3::dist(path[doFrame], at("A"));
  // The corner starts at the edge of the 10 mm zone, so when the output switches the robot is
  // still well away from A.
  EXPECT_GT(d, 0.005);
  EXPECT_LT(d, 0.0105);
  EXPECT_LT(V3::dist(tcp(), at("B")), 1e-4);
}

// The program line is the move the chain runs after every controller step, also in the frame where
// the corner into the next move begins.
TEST_F(ExecutionTest, TheLineNamesTheMoveBeingRunFromTheFirstFrameOfItsCorner) {
  const std::vector<std::string> targetOfLine = {"A", "B", "C", "A"};
  int frames = 0, changes = 0, last = -1;
  each = [&] {
    // Frames without a motion or after the end have no move to compare the line with.
    if (!e.ctl.motion || e.exec.state != RunState::running) return;
    ASSERT_GE(e.exec.line, 0);
    EXPECT_EQ(e.ctl.motion->label, targetOfLine[e.exec.line]) << "frame " << path.size();
    // last starts at -1, so the first line counts as a change too: A, B, C and A again make 4.
    changes += e.exec.line != last;
    last = e.exec.line;
    ++frames;
  };
  start("movel A z10\nmovel B z10\nmovel C z10\nmovel A");
  runToEnd();
  EXPECT_EQ(e.exec.state, RunState::stopped);
  EXPECT_EQ(changes, 4);
  EXPECT_GT(frames, 60);
}

TEST_F(ExecutionTest, WaitMakesTheFlyByPointAStopPoint) {
  start("movel A z10\nwait 0.5\nmovel B");
  runToEnd();
  ASSERT_EQ(e.exec.state, RunState::stopped);
  std::vector<size_t> near = passes(path, at("A"), 0.012);
  ASSERT_EQ(near.size(), 1u);
  EXPECT_LT(V3::dist(path[near[0]], at("A")), 1e-4);
  int still = 0;
  // Counts the frames in which the robot is both on A and at rest. They have to fill the half
  // second of the wait, less one frame.
  for (size_t k = 1; k < path.size(); ++k) still += V3::dist(path[k], at("A")) < 1e-4 && speed(k) < 1e-6;
  EXPECT_GE(still, static_cast<int>(0.5 / dt) - 1);
}

TEST_F(ExecutionTest, StopEndsALoopingProgram) {
  e.program.loop = true;
  start("movel A\nstop\nmovel B");
  runToEnd();
  EXPECT_EQ(e.exec.state, RunState::stopped);
  EXPECT_EQ(e.log.items().back().msg, "Program stopped by stop");
  // The radius of 5 cm is wide, so not even the beginning of an approach to B would go unnoticed.
  EXPECT_EQ(passes(path, at("B"), 0.05).size(), 0u);
  EXPECT_EQ(e.exec.line, -1);
}

TEST_F(ExecutionTest, ForLoopsCountTheirRounds) {
  struct Case {
    const char* head;
    // The last round includes the limit: 0 to 1 step 0.25 runs for 0, 0.25, 0.5, 0.75 and 1, which
    // makes 5.
    double rounds;
  } cases[] = {{"for i = 1 to 3", 3}, {"for i = 3 to 1", 0}, {"for i = 3 to 1 step -1", 3},
               {"for i = 0 to 1 step 0.25", 5}, {"for i = 1 to n", 4}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.head);
    start(std::string("var n = 4\nvar c = 0\n") + c.head + "\nc = c + 1\nendfor");
    runToEnd(1);
    EXPECT_EQ(e.exec.state, RunState::stopped);
    EXPECT_EQ(var("c"), c.rounds);
  }
}

TEST_F(ExecutionTest, RunTimeErrorsPauseOnTheFailingLine) {
  struct Case {
    const char* text;
    const char* msg;
    // Counted from 0 like exec.line, while the messages count from 1. The value -1 means that the
    // line is not checked, as the endless loop may be caught on any of its lines.
    int line;
  } cases[] = {
      {"for i = 1 to 3 step 0\nendfor", "line 1: for loop with step 0", 0},
      {"var s = 0\nmovel A speed=s", "line 2: speed must be above 0", 1},
      {"set_do 9 1", "line 1: set_do output must be 0 \xE2\x80\xA6 7", 0},
      {"wait_di -1 1", "line 1: wait_di input must be 0 \xE2\x80\xA6 7", 0},
      {"var x = 0\nx = 1 / x", "line 2: division by zero", 1},
      {"var k = 9\nvar j = joint(k)", "line 2: joint 9 doesn't exist (1 \xE2\x80\xA6 6)", 1},
      {"var x = 0\nwhile 1\nx = x + 1\nendwhile",
       "the program ran 20000 steps without moving or waiting: check its loops", -1},
      {"moveabsj [400, 0, 0, 0, 0, 0]", "line 1: joint 1 = 400\xC2\xB0 is outside its limits (", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    start(c.text);
    runToEnd(1);
    EXPECT_EQ(e.exec.state, RunState::paused);
    // Only a part is compared, because the message about joint limits goes on with numbers that
    // come from the robot.
    EXPECT_THAT(lastError(), HasSubstr(c.msg));
    if (c.line >= 0) {
      EXPECT_EQ(e.exec.line, c.line);
    }
    e.exec.stopProg();
  }
}

TEST_F(ExecutionTest, JointValueOutsideItsLimitsNamesTheLimitsInDegrees) {
  const int d = rb->groupDofs()[0];
  const auto [lo, hi] = rb->kin->limits(d);
  const double deg = hi * 180 / std::numbers::pi;
  // Rounded up plus 5, the value is surely above the limit: an upper limit of 170.5 degrees would
  // give 176.
  start("joint 1 = " + std::to_string(std::ceil(deg) + 5));
  frame();
  char expect[128];
  std::snprintf(expect, sizeof expect, "(%.1f \xE2\x80\xA6 %.1f)", lo * 180 / std::numbers::pi, deg);
  std::string want = expect;
  // The limits are written without trailing zeros.
  for (const char* z : {".0 ", ".0)"}) {
    // Two characters are erased, the point and the zero, and the space or bracket after them
    // stays: "170.0)" becomes "170)".
    for (size_t p; (p = want.find(z)) != std::string::npos;) want.erase(p, 2);
  }
  EXPECT_THAT(lastError(), HasSubstr(want));
}

TEST_F(ExecutionTest, TooDeepCallsFailAfterSixtyLevels) {
  start("var d = 0\ncall r\nproc r\nd = d + 1\ncall r\nendproc");
  runToEnd(1);
  EXPECT_EQ(e.exec.state, RunState::paused);
  EXPECT_EQ(lastError(), "line 5: routines call each other too deeply");
  EXPECT_EQ(var("d"), 60);
  e.exec.stopProg();
  // The same depth without the extra call: at d = 60 the condition is false and all the routines
  // return normally.
  start("var d = 0\ncall r\nproc r\nd = d + 1\nif d < 60 then\ncall r\nendif\nendproc");
  runToEnd(1);
  EXPECT_EQ(e.exec.state, RunState::stopped);
  EXPECT_EQ(var("d"), 60);
}

TEST_F(ExecutionTest, StepModeStopsAfterEachInstructionAndNeverFliesBy) {
  start("var x = 1\nfor i = 1 to 2\nx = x + 1\nendfor\nmovel A z10\nmovel B z10", true);
  std::vector<int> pausedAt;
  // At most 20 steps, so a program that never finishes fails the checks below instead of hanging
  // the test.
  for (int k = 0; k < 20 && e.exec.state != RunState::stopped; ++k) {
    runToEnd(10);
    if (e.exec.state != RunState::paused) break;
    pausedAt.push_back(e.exec.line);
    if (e.exec.line == 4) {
      EXPECT_LT(V3::dist(tcp(), at("A")), 1e-4);
      EXPECT_FALSE(e.ctl.motion);
    }
    e.exec.run(true);
  }
  EXPECT_EQ(e.exec.state, RunState::stopped);
  // var, for (assign, check), the body twice with its checks; jumps and increments run on.
  EXPECT_EQ(pausedAt, (std::vector<int>{0, 1, 1, 2, 1, 2, 1, 4, 5}));
  EXPECT_LT(V3::dist(tcp(), at("B")), 1e-4);
}

TEST_F(ExecutionTest, InputChangedAfterReadAheadAbandonsTheQueuedMove) {
  for (bool change : {false, true}) {
    SCOPED_TRACE(change);
    attachAtHome(e, *rb);
    // The hook below counts frames by the size of path, so each case has to start from an empty
    // one.
    path.clear();
    e.io.setDI(1, 0);
    each = [&] {
      // By frame 20 the branch has been read ahead with the input off and the move to C is queued,
      // while the robot is still on its way to A.
      if (change && path.size() == 20) e.io.setDI(1, 1);
    };
    start("movel A z10\nif di1 then\nmovel B\nelse\nmovel C\nendif");
    runToEnd();
    ASSERT_EQ(e.exec.state, RunState::stopped);
    // The input as it is when the program gets to the if decides, not its value at the time of
    // reading ahead.
    const V3 end = change ? at("B") : at("C");
    EXPECT_LT(V3::dist(tcp(), end), 1e-4);
    const size_t k = passes(path, at("A"), 0.012).at(0);
    if (change) {
      // The move reached is started from a stop, a little past where the chain turned toward C.
      double slowest = 1;
      for (size_t j = k; j < path.size() - 1; ++j) slowest = std::min(slowest, speed(j));
      EXPECT_LT(slowest, 0.02);
      EXPECT_GT(V3::dist(path[k], at("A")), 0.0003);
    } else {
      // With the input unchanged, the queued move is used and the robot passes A at speed.
      EXPECT_GT(speed(k), 0.1);
    }
  }
}

TEST_F(ExecutionTest, WaitDiTimesOutAndWaitsAgainFromZeroAfterReset) {
  start("wait_di 1 1 timeout=5\nmovel A");
  runWhile([&] { return e.ctl.state != CtlState::stopped; }, 10);
  // The time-out ends in a protective stop with a fault, and the program is paused along with it.
  EXPECT_NEAR(t, 5, 2 * dt);
  ASSERT_TRUE(e.ctl.fault);
  EXPECT_EQ(e.ctl.fault->msg, "wait_di 1 timed out after 5 s");
  EXPECT_EQ(e.exec.state, RunState::paused);
  // Resuming is refused while the protective stop holds.
  e.exec.run();
  EXPECT_EQ(e.exec.state, RunState::paused);
  e.ctl.reset();
  e.exec.run();
  ASSERT_EQ(e.exec.state, RunState::running);
  // The clock t runs on through the reset, so the second wait is measured from here. It has to
  // take the full 5 s again, with nothing carried over from the first.
  const double resumed = t;
  runWhile([&] { return e.ctl.state != CtlState::stopped; }, 10);
  EXPECT_NEAR(t - resumed, 5, 2 * dt);
  e.ctl.reset();
  e.exec.run();
  // The third wait began about 5 s after resumed, so this is roughly 1 s into it. The input then
  // ends the wait before its time is up.
  runWhile([&] { return t < resumed + 6; });
  e.io.setDI(1, 1);
  runToEnd();
  EXPECT_EQ(e.exec.state, RunState::stopped);
  EXPECT_LT(V3::dist(tcp(), at("A")), 1e-4);
}

TEST_F(ExecutionTest, DefaultAndProgrammedTcpSpeeds) {
  struct Case {
    const char* text;
    // In metres per second, while the program gives millimetres per second: 50 * 3 is 150, so 0.15
    // here. The first case has no speed and shows the default.
    double v;
  } cases[] = {{"movel B", 0.25}, {"movel B speed=100", 0.1}, {"movel B speed = 50 * 3", 0.15}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    attachAtHome(e, *rb);
    path.clear();
    start(c.text);
    runToEnd();
    double peak = 0;
    for (size_t k = 1; k < path.size(); ++k) peak = std::max(peak, speed(k));
    EXPECT_NEAR(peak, c.v, 0.01 * c.v);
  }
}

TEST_F(ExecutionTest, OffsetsFollowTheWorkObjectsAxes) {
  WorkObject w;
  w.name = "W";
  w.xyz = {0.3, -0.1, 0.2};
  // A quarter turn about z takes the object's x to world y and its y to world -x. An offset of 0,
  // 20, -30 mm therefore becomes -0.02, 0, -0.03 m.
  w.rpy = {0, 0, std::numbers::pi / 2};
  e.frames.user.push_back(w);
  addTarget("T", {0.05, 0, -0.05}, "W");
  struct Case {
    const char* text;
    V3 d;
  } cases[] = {{"movel offs(T, 50, 0, 0)", {0, 0.05, 0}},       // the work object's x is world y
               {"movel offs(T, 0, 20, -30)", {-0.02, 0, -0.03}},
               {"movel offs(T, 0, 0, 40) wobj=wobj0", {0, 0, 0.04}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    attachAtHome(e, *rb);
    start(c.text);
    runToEnd();
    ASSERT_EQ(e.exec.state, RunState::stopped) << lastError();
    // With wobj=wobj0 the stored numbers of T are read as world coordinates, so the pose is used
    // as it stands. Otherwise at("T") supplies the point, with the frame of W applied.
    const V3 base = std::string(c.text).find("wobj0") != std::string::npos
                        ? M4::getTranslation(poseMat(*tgt(e.program.targets, "T")->pose))
                        : at("T");
    EXPECT_LT(V3::dist(tcp(), base + c.d), 1e-4);
  }
}

TEST_F(ExecutionTest, UnreachableMovesBecomeProtectiveStops) {
  addTarget("F", {3, 0, 0});
  struct Case {
    const char* text;
    const char* msg;
  } cases[] = {{"movel F", "MoveL: target is out of reach."},
               {"movej F", "F is out of reach"},
               {"movej offs(A, 3000, 0, 0)", "A (with offs) is out of reach"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    attachAtHome(e, *rb);
    start(c.text);
    // One frame is enough, because the move fails when it is planned and not on the way.
    frame();
    EXPECT_EQ(e.ctl.state, CtlState::stopped);
    ASSERT_TRUE(e.ctl.fault);
    EXPECT_EQ(e.ctl.fault->msg, c.msg);
    EXPECT_EQ(e.exec.state, RunState::paused);
    e.exec.stopProg();
    // The controller has to leave its protective stop too, as a program cannot run while it holds.
    e.ctl.reset();
  }
}

TEST_F(ExecutionTest, JointMovesReachTheirValuesInDegrees) {
  // A joint instruction changes its one joint and leaves the others where moveabsj put them, so
  // only the first and last values differ from the list in the end.
  start("moveabsj [10, -20, 30, 0, 40, 0] z10\njoint 1 = -15\njoint 6 = 90");
  runToEnd();
  ASSERT_EQ(e.exec.state, RunState::stopped) << lastError();
  const double want[] = {-15, -20, 30, 0, 40, 90};
  for (int k = 0; k < 6; ++k) EXPECT_NEAR(e.ctl.ref.q[rb->groupDofs()[k]] * 180 / std::numbers::pi, want[k], 1e-6);
  start("home");
  runToEnd();
  for (size_t k = 0; k < rb->home.size(); ++k) EXPECT_NEAR(e.ctl.ref.q[k], rb->home[k], 1e-6);
}

TEST_F(ExecutionTest, LifecycleEventsAndStops) {
  int states = 0;
  std::vector<int> lines;
  ScopedSubscription onState(e.bus.on(ev::programState, [&](const BusArgs&) { ++states; }));
  ScopedSubscription onLine(e.bus.on(ev::programLine, [&](const BusArgs& a) { lines.push_back(a.get<int>(0)); }));
  start("var x = 1\nwait 0.2\nmovel A\nx = 2");
  EXPECT_EQ(states, 1);
  EXPECT_EQ(e.log.items().back().msg, "Program started");
  runWhile([&] { return e.exec.line != 2; });
  // An emergency stop pauses the program through the controller; Run is refused until the robot
  // is enabled again, then the move is issued again from where the robot is.
  e.ctl.estop();
  EXPECT_EQ(e.exec.state, RunState::paused);
  e.exec.run();
  EXPECT_EQ(e.exec.state, RunState::paused);
  e.ctl.releaseEstop();
  e.ctl.enable(true);
  e.exec.run();
  EXPECT_EQ(e.exec.state, RunState::running);
  runToEnd();
  EXPECT_EQ(e.exec.state, RunState::stopped);
  EXPECT_EQ(var("x"), 2);
  // The move that was interrupted and issued again reports its line only once.
  EXPECT_EQ(lines, (std::vector<int>{0, 1, 2, 3}));
  EXPECT_EQ(e.log.items().back().msg, "Program finished");
  EXPECT_EQ(states, 4);  // started, paused, resumed, finished: the refused Run changes nothing
  EXPECT_LT(V3::dist(tcp(), at("A")), 1e-4);

  // Pause stops the robot under control and Stop ends the program.
  start("movel B");
  // Stops the run 5 cm away from A, in the middle of the move to B, so that pause has a motion to
  // brake.
  runWhile([&] { return path.size() < 400 && V3::dist(tcp(), at("A")) < 0.05; });
  e.exec.pause();
  EXPECT_EQ(e.exec.state, RunState::paused);
  ASSERT_TRUE(e.ctl.motion);
  // Pausing does not clear the motion: a motion of kind "stop" takes its place and brings the
  // robot to rest.
  EXPECT_EQ(e.ctl.motion->kind, "stop");
  e.exec.stopProg();
  EXPECT_EQ(e.exec.state, RunState::stopped);
  EXPECT_FALSE(e.exec.main);
  EXPECT_EQ(e.log.items().back().msg, "Program stopped");
}

TEST_F(ExecutionTest, ANewTextStopsTheProgram) {
  start("wait 5");
  frame();
  e.program.load(nlohmann::ordered_json{{"text", "movel A"}});
  EXPECT_EQ(e.exec.state, RunState::stopped);
  EXPECT_EQ(e.exec.line, -1);
}

TEST_F(ExecutionTest, CompileErrorsAndEmptyProgramsDoNotStart) {
  start("movel Nowhere\nbogus");
  EXPECT_EQ(e.exec.state, RunState::stopped);
  // Both lines of the program are wrong, and the message shown is the first of the errors.
  EXPECT_EQ(e.toast.items().back().text, e.exec.compiled.errors.front().msg);
  start("# nothing\n");
  EXPECT_EQ(e.exec.state, RunState::stopped);
  EXPECT_EQ(e.toast.items().back().text, "The program is empty");
}

TEST_F(ExecutionTest, UnknownTargetAtRunTime) {
  start("wait 0.1\nmovel A");
  frame();
  // The program was compiled while A still existed. The wait leaves time to remove the target,
  // which shows that it is looked up again when its line runs.
  e.program.targets.erase(e.program.targets.begin());
  runToEnd(1);
  EXPECT_EQ(e.exec.state, RunState::paused);
  EXPECT_EQ(lastError(), "line 2: unknown target \"A\"");
}

TEST_F(ExecutionTest, RobotBlockForTheActiveRobotRunsOnTheController) {
  start("robot = \"" + rb->name + "\" {\nmovel A\n}\nmovel B");
  runToEnd();
  EXPECT_EQ(e.exec.state, RunState::stopped) << lastError();
  EXPECT_LT(V3::dist(tcp(), at("B")), 1e-4);
  // A radius of 1 mm shows that the robot really went to A inside the block before moving on to B.
  EXPECT_EQ(passes(path, at("A"), 0.001).size(), 1u);
}

TEST_F(ExecutionTest, AppFrameStepsTheProgramAndSlotKeepsIt) {
  ASSERT_TRUE(e.steps.program);
  e.program.text = "movel A";
  std::optional<nlohmann::json> kept = e.programSlot.save();
  ASSERT_TRUE(kept);
  EXPECT_EQ((*kept)["text"], "movel A");
  start("wait 5");
  // Stopping ends the run, and loading nothing then clears text and targets. With both empty, save
  // has nothing to keep.
  e.programSlot.stop();
  EXPECT_EQ(e.exec.state, RunState::stopped);
  e.programSlot.load(std::nullopt);
  EXPECT_EQ(e.program.text, "");
  EXPECT_TRUE(e.program.targets.empty());
  EXPECT_FALSE(e.programSlot.save());
}

TEST_F(ExecutionTest, GripperWaitsForItsMotionAtMostThreeSeconds) {
  start("gripper close\ngripper open");
  double closed = -1;
  each = [&] {
    if (closed < 0 && e.exec.line == 1) closed = t;
  };
  runToEnd(10);
  EXPECT_EQ(e.exec.state, RunState::stopped);
  // More than two frames means that the program did wait for the gripper. The upper bounds allow 3
  // s for each command and two frames on top.
  EXPECT_GT(closed, 2 * dt);
  EXPECT_LE(closed, 3 + 2 * dt);
  EXPECT_LE(t, closed + 3 + 2 * dt);
}

TEST_F(ExecutionTest, ConveyorWorkObjectsThroughTheTrackingHooks) {
  WorkObject plain, conveyor;
  plain.name = "Plain";
  conveyor.name = "Cnv";
  // This setting is what tells the two objects apart: Plain has none and is refused by wait_wobj.
  conveyor.conv = 5;
  e.frames.user = {plain, conveyor};
  // The conveyor frame at the world origin: the targets read in it stay where they are.
  e.frames.conveyorFrame = [](const WorkObject&) { return std::optional<M4>(M4::identity()); };
  bool connected = false;
  std::vector<std::string> dropped;
  // One flag answers both questions, so the test decides when a part is there, and the drops are
  // kept to show their order.
  e.exec.tracking.connected = [&](const std::string&) { return connected; };
  e.exec.tracking.wait = [&](const std::string&) { return connected; };
  e.exec.tracking.drop = [&](const std::string& w) { dropped.push_back(w); };

  start("wait_wobj Plain");
  frame();
  EXPECT_EQ(lastError(),
            "line 1: Plain is not a conveyor work object (Conveyor settings \xE2\x80\xBA Conveyor tracking)");
  e.exec.stopProg();

  start("wait_wobj Cnv\ndrop_wobj Cnv");
  // As long as nothing is connected the program stays on the wait, and the drop behind it may not
  // run.
  for (int k = 0; k < 10; ++k) frame();
  EXPECT_EQ(e.exec.line, 0);
  EXPECT_TRUE(dropped.empty());
  connected = true;
  // Once connected, a single frame carries out the rest: the wait ends, the object is dropped and
  // the program finishes.
  frame();
  EXPECT_EQ(e.exec.state, RunState::stopped);
  EXPECT_EQ(dropped, std::vector<std::string>{"Cnv"});

  start("movec A, B wobj=Cnv");
  frame();
  EXPECT_EQ(lastError(), "line 1: MoveC can't follow a conveyor: use MoveL in the conveyor work object");
  e.exec.stopProg();

  start("movel A wobj=Cnv");
  frame();
  ASSERT_TRUE(e.ctl.motion);
  // The running motion carries the name of the object it follows.
  EXPECT_EQ(e.ctl.motion->trackedWobj(), "Cnv");
  e.exec.stopProg();
}

}  // namespace
}  // namespace vantor::test
