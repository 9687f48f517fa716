#include "engine/core/app.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>
#include <numbers>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/bus_events.h"
#include "engine/core/engine.h"
#include "engine/core/queue_executor.h"
#include "engine/robot/robot_spheres.h"
#include "support/alloc_counter.h"
#include "support/recording_console.h"
#include "support/robot_load_support.h"
#include "support/urdf_builders.h"

namespace vantor {
namespace {

using nlohmann::json;
using test::jointXml;
using test::linkXml;

const std::string kLimit = "<axis xyz=\"0 0 1\"/><limit lower=\"-3\" upper=\"3\" effort=\"1\" velocity=\"1\"/>";

// base → mid → tip, two revolute joints about z; tip carries a collision sphere of radius 0.1 at
// (0.5, 0, 0) in its frame, mid sits 1 m above base.
std::string armUrdf() {
  // j2 has no origin, so the tip's frame coincides with mid's when j2 is at zero, and the sphere's
  // offset alone sets the horizontal distance.
  return test::robotXml(linkXml("base") + linkXml("mid") +
                        linkXml("tip", "<collision><origin xyz=\"0.5 0 0\"/><geometry><sphere radius=\"0.1\"/>"
                                       "</geometry></collision>") +
                        jointXml("j1", "revolute", "base", "mid", "<origin xyz=\"0 0 1\"/>" + kLimit) +
                        jointXml("j2", "revolute", "mid", "tip", kLimit));
}

// The instance is not yet in a library and has no collision spheres computed. The id becomes its
// library key and the name its label.
std::unique_ptr<RobotInstance> arm(Engine& e, const std::string& id = "file:arm.urdf:r", const std::string& name = "r") {
  RobotConfig cfg;
  cfg.id = id;
  cfg.name = name;
  auto rb = std::make_unique<RobotInstance>(std::make_shared<RobotModel>(URDF::parse(armUrdf())), cfg, &e.bus);
  return rb;
}

std::vector<std::string> logLines(const Engine& e) {
  std::vector<std::string> out;
  for (const LogRecord& r : e.log.items()) out.push_back(r.msg);
  return out;
}

// An engine whose executor the test drains, with every frame step and program call recorded.
struct Rig {
  // The executor and console come before the engine that is given their addresses, so they are
  // destroyed after it.
  QueueExecutor executor;
  test::RecordingConsole console;
  Engine e{{&console, nullptr, &executor, nullptr}};
  App& app = e.app;
  std::vector<std::string> calls;
  std::vector<RobotInstance*> attached;  // the controller's robot at each of its state events
  std::vector<double> simTimes;           // the controller's simulated time before and after it steps
  std::optional<json> live;  // the program that program execution holds
  // Holds each argument passed to load, in order; an empty optional stands for a robot without a
  // kept program.
  std::vector<std::optional<json>> loads;

  Rig() {
    // Two adapters are needed because some steps take a time argument and the refreshes take none.
    // The name is captured by value, as the parameter is gone by the time the step runs.
    auto step = [this](const char* name) { return [this, name](double) { calls.push_back(name); }; };
    auto tick = [this](const char* name) { return [this, name] { calls.push_back(name); }; };
    // Program execution and the after-update note the controller's time: it steps between them.
    app.steps.program = [this](double) {
      calls.push_back("program");
      simTimes.push_back(e.ctl.simTime);
    };
    app.steps.afterUpdate = [this](double) {
      calls.push_back("afterUpdate");
      simTimes.push_back(e.ctl.simTime);
    };
    app.steps.sceneObjs = step("sceneObjs");
    app.steps.record = [this](double) { calls.push_back("record"); };
    app.steps.draw = step("draw");
    app.steps.panels = tick("panels");
    app.steps.state = tick("state");
    app.steps.plot = tick("plot");
    // Reads the controller's robot during the event itself, so a null entry means that the
    // controller had let go of its robot at that point.
    e.bus.on(ev::ctlState, [this] { attached.push_back(e.ctl.rb); });
    // save and load share the live value, so a program can be followed from one robot's entry into
    // execution and back.
    app.program.save = [this] { return live; };
    app.program.stop = [this] { calls.push_back("stop"); };
    app.program.load = [this](const std::optional<json>& p) {
      loads.push_back(p);
      live = p;
    };
  }
};

TEST(AppFrame, TimeStepIsClampedAfterAStallAndTheFirstFrameIsOneMillisecond) {
  Rig rig;
  rig.app.addRobot(arm(rig.e), true);
  std::vector<double> simulated, recordedAt;
  rig.app.steps.sceneObjs = [&](double dt) { simulated.push_back(dt); };
  rig.app.steps.record = [&](double simTime) { recordedAt.push_back(simTime); };
  struct Case {
    double now, dt;
  };
  // Times are in milliseconds, steps in seconds. From 1016 to 3016 two seconds pass and are cut to
  // 0.05; the 0.2 ms to 3016.2 is raised to 0.001; the 29.8 ms to 3046 lies within the limits and
  // stays 0.0298. The jump back to 2000 gives the minimum, so simulated time never runs backwards.
  const Case cases[] = {{1000, 0.001}, {1016, 0.016}, {3016, 0.05}, {3016.2, 0.001}, {3046, 0.0298}, {2000, 0.001}};
  for (const Case& c : cases) rig.app.frame(c.now);
  ASSERT_EQ(simulated.size(), std::size(cases));
  double simTime = 0;
  for (size_t i = 0; i < simulated.size(); ++i) {
    EXPECT_NEAR(simulated[i], cases[i].dt, 1e-12) << "frame " << i;
    // The record step gets the running total, not the single step: 0.001, then 0.017, then 0.067
    // after the clamped stall.
    simTime += cases[i].dt;
    EXPECT_NEAR(recordedAt[i], simTime, 1e-12) << "frame " << i;  // the controller advanced by the same dt
  }
}

TEST(AppFrame, StepsRunInTheirFixedOrderAndWithoutARobotOnlyTheViewAndState) {
  Rig noRobot;
  noRobot.app.frame(0);
  EXPECT_EQ(noRobot.calls, (std::vector<std::string>{"draw", "state", "plot"}));

  Rig rig;
  rig.app.addRobot(arm(rig.e), true);
  // Adding the robot already made program calls, so the list is emptied to hold this frame's calls
  // alone.
  rig.calls.clear();
  rig.app.frame(0);
  EXPECT_EQ(rig.calls, (std::vector<std::string>{"program", "afterUpdate", "sceneObjs", "record", "draw", "panels",
                                                 "state", "plot"}));
  // The controller stepped between program execution and the shell's after-update.
  EXPECT_EQ(rig.simTimes, (std::vector<double>{0, App::minDt}));
}

TEST(AppFrame, RefreshesAreThrottledAndTheFrameRateIsMeasured) {
  Rig rig;
  rig.app.addRobot(arm(rig.e), true);
  std::map<std::string, std::vector<double>> at;
  double now = 0;
  rig.app.steps.panels = [&] { at["panels"].push_back(now); };
  rig.app.steps.state = [&] { at["state"].push_back(now); };
  rig.app.steps.plot = [&] { at["plot"].push_back(now); };
  const double frameMs = 1000.0 / 60;
  // now is assigned within the argument, before frame runs, so the callbacks note the time of the
  // frame they belong to.
  for (int i = 0; i < 120; ++i) rig.app.frame(now = i * frameMs);
  EXPECT_EQ(rig.app.fps, 60);

  const std::pair<const char*, double> periods[] = {{"panels", 66}, {"state", 200}, {"plot", 33}};
  for (const auto& [name, period] : periods) {
    SCOPED_TRACE(name);
    const auto& times = at[name];
    ASSERT_GE(times.size(), 2u);
    EXPECT_EQ(times.front(), 0);
    for (size_t i = 1; i < times.size(); ++i) {
      // A refresh waits for the first frame past its period, so the gap is longer than the period
      // by at most one frame. At 16.67 ms a frame, panels with 66 ms come every fourth frame,
      // 66.67 ms apart, and the plot with 33 ms every second one.
      EXPECT_GT(times[i] - times[i - 1], period);
      EXPECT_LE(times[i] - times[i - 1], period + frameMs + 1e-9);
    }
  }

  const double last = now;
  // Carries on from the last time, as starting again at zero would turn the clock back. Frames 10
  // ms apart make 100 a second, and the measured rate must move there from 60.
  for (int i = 1; i <= 120; ++i) rig.app.frame(now = last + i * 10.0);
  EXPECT_EQ(rig.app.fps, 100);
}

TEST(AppFrame, AnExceptionEveryFrameIsLoggedOnceAndTheLoopGoesOn) {
  Rig rig;
  rig.app.addRobot(arm(rig.e), true);
  // The program step runs ahead of the one that throws, so a count of five shows that each frame
  // started afresh after the failure before it.
  int programSteps = 0;
  rig.app.steps.program = [&](double) { ++programSteps; };
  rig.app.steps.afterUpdate = [](double) { throw std::runtime_error("boom"); };
  for (int i = 0; i < 5; ++i) rig.app.frame(i * 16.0);

  EXPECT_EQ(programSteps, 5);
  auto lines = logLines(rig.e);
  // Five failing frames leave one log record, while the console still gets a line for each of
  // them.
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "Frame error: boom"), 1);
  EXPECT_EQ(rig.e.log.items().back().level, LogLevel::error);
  int onConsole = 0;
  for (const auto& [level, line] : rig.console.lines) onConsole += line.find("Frame error: boom") != std::string::npos;
  EXPECT_EQ(onConsole, 5);
}

TEST(AppLibrary, TheSameRobotAddedAgainGetsTheNextKeyAndName) {
  Rig rig;
  std::vector<std::string> keys;
  for (int i = 0; i < 3; ++i) keys.push_back(rig.app.addRobot(arm(rig.e), false));
  // The first robot keeps its plain key and later ones get a number from 2 upwards, so a key stays
  // unique even when the same file is loaded again.
  EXPECT_EQ(keys, (std::vector<std::string>{"file:arm.urdf:r", "file:arm.urdf:r#2", "file:arm.urdf:r#3"}));
  std::vector<std::string> names;
  for (const LibraryEntry& en : rig.app.library) names.push_back(en.name);
  EXPECT_EQ(names, (std::vector<std::string>{"r", "r (2)", "r (3)"}));
  EXPECT_FALSE(rig.app.currentKey);  // none was asked to become active
  // The closing quote is part of the match: a line naming "r (2)" would not count, so three
  // matches show that the log uses the robot's own name and not the library label.
  EXPECT_EQ(std::count_if(rig.e.log.items().begin(), rig.e.log.items().end(),
                          [](const LogRecord& r) { return r.msg.rfind("Loaded \"r\"", 0) == 0; }),
            3);
}

TEST(AppLibrary, EachRobotKeepsItsProgramAcrossSwitches) {
  Rig rig;
  int targets = 0, texts = 0;
  std::vector<RobotInstance*> loaded;
  rig.e.bus.on(ev::programTargets, [&] { ++targets; });
  rig.e.bus.on(ev::programText, [&] { ++texts; });
  rig.e.bus.on(ev::robotLoaded, [&](const BusArgs& a) { loaded.push_back(a.get<RobotInstance*>(0)); });

  const std::string a = rig.app.addRobot(arm(rig.e, "a", "A"), true);
  EXPECT_EQ(rig.loads.back(), std::nullopt);  // no kept program: an empty one
  EXPECT_EQ(targets, 1);
  // Plays the part of an edit made while A is active. Adding B as the active robot must save it
  // into A's entry before B's empty program replaces it.
  rig.live = json{{"text", "A's program"}};
  const std::string b = rig.app.addRobot(arm(rig.e, "b", "B"), true);
  EXPECT_EQ(rig.app.entry(a)->prog, json({{"text", "A's program"}}));
  EXPECT_EQ(targets, 2);
  rig.live = json{{"text", "B's program"}};

  rig.app.switchRobot(a);
  EXPECT_EQ(rig.app.entry(b)->prog, json({{"text", "B's program"}}));
  EXPECT_EQ(rig.loads.back(), json({{"text", "A's program"}}));
  EXPECT_EQ(targets, 2);  // a kept program brings its own targets

  // The active key again: the program is stopped, saved into the entry and loaded back.
  rig.live = json{{"text", "A's program, edited"}};
  rig.calls.clear();
  const size_t loadsBefore = rig.loads.size();
  rig.app.switchRobot(a);
  EXPECT_EQ(rig.calls, std::vector<std::string>{"stop"});
  EXPECT_EQ(rig.app.entry(a)->prog, json({{"text", "A's program, edited"}}));
  ASSERT_EQ(rig.loads.size(), loadsBefore + 1);
  EXPECT_EQ(rig.loads.back(), json({{"text", "A's program, edited"}}));

  // Four activations in order: A added, B added, back to A, then A again. Choosing the active key
  // still counts as a full activation.
  EXPECT_EQ(loaded, (std::vector<RobotInstance*>{rig.app.entry(a)->rb.get(), rig.app.entry(b)->rb.get(),
                                                 rig.app.entry(a)->rb.get(), rig.app.entry(a)->rb.get()}));
  // The text event comes with each activation, unlike the targets event, which came only for the
  // two robots without a kept program.
  EXPECT_EQ(texts, 4);
  // The controller sends one state event per activation and already holds the new robot when it
  // does.
  EXPECT_EQ(rig.attached, loaded);
}

TEST(AppLibrary, AnUnknownKeyDoesNothing) {
  Rig rig;
  const std::string a = rig.app.addRobot(arm(rig.e), true);
  rig.calls.clear();
  // Activating the first robot has already recorded a load and an attach, so the checks compare
  // with these counts and not with zero.
  const size_t loads = rig.loads.size(), attached = rig.attached.size();
  rig.app.switchRobot("nope");
  EXPECT_EQ(rig.app.currentKey, a);
  EXPECT_TRUE(rig.calls.empty());
  EXPECT_EQ(rig.loads.size(), loads);
  EXPECT_EQ(rig.attached.size(), attached);
}

TEST(AppLibrary, RemovingActivatesTheFirstRemainingAndTheLastLeavesNone) {
  Rig rig;
  // Added first but not made active, so it only becomes current when the active robot is removed.
  const std::string a = rig.app.addRobot(arm(rig.e, "a", "A"), false);
  const std::string b = rig.app.addRobot(arm(rig.e, "b", "B"), true);
  rig.app.removeRobot(b);
  EXPECT_EQ(rig.app.currentKey, a);
  // Guards the index two from the end that is read next.
  ASSERT_GE(rig.attached.size(), 2u);
  EXPECT_EQ(rig.attached[rig.attached.size() - 2], nullptr);  // let go before the instance leaves
  EXPECT_EQ(rig.attached.back(), rig.app.active());

  rig.app.removeRobot(a);
  EXPECT_TRUE(rig.app.library.empty());
  EXPECT_FALSE(rig.app.currentKey);
  EXPECT_EQ(rig.app.active(), nullptr);
  EXPECT_EQ(rig.attached.back(), nullptr);
  rig.calls.clear();
  // With the last robot gone, a frame falls back to the short list of steps, as in an engine that
  // never had one.
  rig.app.frame(0);
  EXPECT_EQ(rig.calls, (std::vector<std::string>{"draw", "state", "plot"}));
}

TEST(AppLibrary, ReplacingPutsTheNewInstanceIntoTheActiveEntry) {
  Rig rig;
  const std::string key = rig.app.addRobot(arm(rig.e, "a", "A"), true);
  // The entry's copy and the running program differ on purpose here, to show which of the two a
  // replacement loads.
  rig.app.entry(key)->prog = json{{"text", "stale"}};
  rig.live = json{{"text", "live"}};
  auto fresh = arm(rig.e, "a", "A edited");
  // The pointer is taken before ownership moves into the library, so the test can check that this
  // very instance became active.
  RobotInstance* raw = fresh.get();
  rig.app.replaceRobot(std::move(fresh));
  EXPECT_EQ(rig.app.active(), raw);
  EXPECT_EQ(rig.app.entry(key)->name, "A edited");
  EXPECT_EQ(rig.attached.back(), raw);
  EXPECT_EQ(rig.loads.back(), json({{"text", "live"}}));  // the live program survives, not the kept one
  EXPECT_EQ(logLines(rig.e).back().rfind("Loaded \"A edited\"", 0), 0u);
}

TEST(AppRobot, ReachIsTheFarthestSphereSurfaceFromTheBase) {
  Engine e;
  auto rb = arm(e);
  // Moves the base off the origin: a reach measured from the world's origin would come out larger
  // than the one expected below.
  rb->placement = {{1, 0, 0}, {}};
  rb->applyPlacement();
  // A quarter turn of j2 swings the sphere's offset from (0.5, 0, 0) to (0, 0.5, 0); mid's height
  // adds 1 in z and the placement 1 in x.
  rb->q = {0, std::numbers::pi / 2};
  // Without spheres there is nothing to measure, and the answer is the fixed 0.5.
  EXPECT_DOUBLE_EQ(robotReach(*rb), 0.5);  // no spheres yet
  computeSpheres(*rb);
  // The sphere's centre at (1, 0.5, 1): 0.5 to the side of and 1 above the base at (1, 0, 0).
  e.app.attach(*rb);
  ASSERT_TRUE(rb->reach);
  // The distance to the centre is about 1.118, and the radius of 0.1 takes it to the sphere's
  // surface at about 1.218.
  EXPECT_NEAR(*rb->reach, std::hypot(0.5, 1.0) + 0.1, 1e-6);
}

TEST(AppRobot, PlanningChainChangesOrShowsWhyNot) {
  Rig rig;
  rig.app.addRobot(arm(rig.e), true);
  RobotInstance* rb = rig.app.active();
  // A copy, so that the refused change can be compared with the tip as it was before.
  const std::string tip = rb->cfg.tip;
  int loaded = 0;
  rig.e.bus.on(ev::robotLoaded, [&] { ++loaded; });

  // The base comes first and the tip second, so this asks for a chain running up the tree. It is
  // refused before anything changes, and no load event is sent.
  rig.app.setGroup("tip", "base");
  ASSERT_FALSE(rig.e.toast.items().empty());
  EXPECT_EQ(rig.e.toast.items().back().kind, "error");
  EXPECT_EQ(rig.e.toast.items().back().text, "\"base\" is not a descendant of \"tip\"");
  EXPECT_EQ(rb->cfg.tip, tip);
  EXPECT_EQ(loaded, 0);

  const size_t attached = rig.attached.size();
  rig.app.setGroup("base", "mid");
  // Only j1 lies between base and mid, so one degree of freedom is left.
  EXPECT_EQ(rb->groupDofs().size(), 1u);
  EXPECT_EQ(loaded, 1);
  // The instance stays the same, yet the controller must take it up again because its chain has
  // changed.
  EXPECT_EQ(rig.attached.size(), attached + 1);
  EXPECT_EQ(logLines(rig.e).back(), "Planning chain: base → mid (1 DOF)");
}

TEST(AppRobot, ModelEditsRebuildTheRobotAndKeepTheSelection) {
  Rig rig;
  rig.app.addRobot(arm(rig.e), true);
  RobotInstance* rb = rig.app.active();
  // Disabled beforehand to check that a rebuild does not switch the controller back on.
  rig.e.ctl.enable(false);
  std::vector<std::string> restored;
  // Works in two stages: the call itself comes first, and the function it returns is later handed
  // the model in which the selection is to be found again.
  rig.app.shell.keepSelection = [&] {
    return [&](const RobotModel& model) { restored.push_back(model.joints.get("j1") ? "j1" : "gone"); };
  };

  // Writes straight into the model; modelChanged then has to carry the edit into the kinematics,
  // the spheres and the reach.
  rb->model->joints.get("j1")->origin.xyz = {0, 0, 2};
  rig.app.modelChanged();
  EXPECT_EQ(restored, std::vector<std::string>{"j1"});
  EXPECT_FALSE(rig.e.ctl.enabled);
  EXPECT_EQ(rig.e.ctl.state, CtlState::disabled);
  // The robot is rebuilt in place, so pointers to the instance remain valid.
  EXPECT_EQ(rig.e.ctl.rb, rb);
  ASSERT_TRUE(rb->reach);
  // With mid at 2 instead of 1, the reach grows from about 1.218 to about 2.162.
  EXPECT_NEAR(*rb->reach, std::hypot(0.5, 2.0) + 0.1, 1e-6);  // spheres placed by the edited chain
}

TEST(AppReport, EveryLineOfALoadedRobot) {
  Rig rig;
  auto files = std::make_shared<FileSet>();
  // The set holds nothing but the URDF, so the mesh it refers to cannot be found and has to show
  // up in the report.
  files->add("pkg/urdf/r.urdf",
             FileSet::Entry::text(test::robotXml(
                 linkXml("base", "<visual><geometry><box size=\"0.1 0.1 0.1\"/></geometry></visual>"
                                 "<visual><geometry><mesh filename=\"../meshes/gone.stl\"/></geometry></visual>") +
                 linkXml("arm") + jointXml("j", "revolute", "base", "arm", kLimit) + linkXml("flat") +
                 jointXml("p", "planar", "arm", "flat") + "<transmission name=\"t1\"/><transmission name=\"t2\"/>" +
                 "<gazebo/>")));
  auto rb = test::awaitRobot(rig.executor, [&](RobotReady ready) {
    rig.e.robots.buildFromFiles(files, "pkg/urdf/r.urdf", {}, nullptr, std::move(ready));
  });
  ASSERT_TRUE(rb);
  // Also guards the use of warnings[0] in the expected lines.
  ASSERT_EQ(rb->model->warnings.size(), 1u);
  // Loading may have logged lines of its own, so only those after this point are compared.
  const size_t before = rig.e.log.items().size();
  rig.app.report(*rb);
  std::vector<std::pair<LogLevel, std::string>> lines;
  for (size_t i = before; i < rig.e.log.items().size(); ++i)
    lines.emplace_back(rig.e.log.items()[i].level, rig.e.log.items()[i].msg);
  // The base, tip and degrees of freedom are read from the robot because no chain was given to the
  // loader. The order of the lines is part of the check.
  const std::vector<std::pair<LogLevel, std::string>> expected{
      {LogLevel::info, "Loaded \"r\": 3 links, 2 joints, planning chain " + rb->cfg.base + " → " + rb->cfg.tip + " (" +
                           std::to_string(rb->groupDofs().size()) + " DOF)."},
      {LogLevel::warn, rb->model->warnings[0]},
      {LogLevel::warn, "Missing mesh: ../meshes/gone.stl"},
      {LogLevel::warn, "1 links had no <inertial>; mass and inertia were estimated from geometry."},
      {LogLevel::info, "Ignored simulator tags: 2 transmission, 0 ros2_control, 1 gazebo."}};
  EXPECT_EQ(lines, expected);
}

TEST(AppBoot, BuiltInRobotFromTheSessionSettingThenTheReadyLine) {
  ASSERT_TRUE(std::filesystem::is_directory(defaultAssetsDir() / "meshes" / "mx58")) << "no built-in meshes";
  // The second id names no built-in robot: boot must fall back to mx58_2 and write that id over
  // the stored one.
  for (const char* wanted : {"builtin:mx58_2", "builtin:gone"}) {
    SCOPED_TRACE(wanted);
    Rig rig;
    std::vector<double> progress;
    std::vector<std::string> screen;
    std::vector<bool> selector;
    rig.app.shell.bootProgress = [&](double p) { progress.push_back(p); };
    rig.app.shell.bootMessage = [&](const std::string& m) { screen.push_back(m); };
    rig.app.shell.bootDone = [&] { screen.push_back("done"); };
    rig.app.shell.selectorEnabled = [&](bool on) { selector.push_back(on); };
    // Must be set before boot, which reads it to choose the robot.
    rig.e.store.set("robot", wanted);
    rig.app.boot();
    EXPECT_FALSE(rig.app.running());  // the meshes are still loading
    ASSERT_TRUE(rig.executor.runUntil([&] { return rig.app.running(); }));

    EXPECT_EQ(rig.app.currentKey, "builtin:mx58_2");
    EXPECT_EQ(rig.e.store.get("robot"), json("builtin:mx58_2"));
    // The test never sets a theme, so this is the default that boot leaves in the store.
    EXPECT_EQ(rig.e.store.get("theme"), json("light"));
    EXPECT_EQ(screen, (std::vector<std::string>{"Loading robot meshes…", "done"}));
    EXPECT_EQ(selector, (std::vector<bool>{false, true}));
    ASSERT_FALSE(progress.empty());
    EXPECT_DOUBLE_EQ(progress.front(), 4);
    EXPECT_DOUBLE_EQ(progress.back(), 100);
    // Progress may pause but must not go back on its way from 4 to 100.
    EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
    auto lines = logLines(rig.e);
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines.back(), App::readyMessage);
    // The robot's report comes first in the log and the ready line last, once everything is
    // loaded.
    EXPECT_EQ(lines.front(),
              "Loaded \"MX58 (Halden)\": 17 links, 16 joints, planning chain base_link → endeffector_base_v0_1 (6 DOF).");
    RobotInstance* rb = rig.app.active();
    ASSERT_TRUE(rb && rb->reach);
    EXPECT_GT(*rb->reach, 0.3);
    EXPECT_LT(*rb->reach, 1.0);
    EXPECT_EQ(rig.e.toast.items().back().text, "Loading MX58 (Halden)…");
  }
}

// The frame is the hot path: with the built-in robot active and idle it allocates nothing.
TEST(AppFrame, AllocatesNothingWithTheBuiltInRobotActive) {
  Rig rig;
  // The recording callbacks append to vectors and would be counted as allocations themselves, so
  // they are taken out.
  rig.app.steps = {};
  rig.app.boot();
  ASSERT_TRUE(rig.executor.runUntil([&] { return rig.app.running(); }));
  double now = 0;
  // About a second of frames goes by uncounted, leaving room for what is set up once on first use.
  // The 120 counted frames then cover two seconds, long enough for each refresh period to pass
  // several times.
  for (int i = 0; i < 60; ++i) rig.app.frame(now += 16.7);
  EXPECT_EQ(test::countAllocations([&] {
              for (int i = 0; i < 120; ++i) rig.app.frame(now += 16.7);
            }),
            0);
}

TEST(AppBoot, FailuresStayOnTheBootScreen) {
  Rig noGl;
  std::vector<std::string> screen;
  bool initialised = false;
  // Without 3D, boot must stop before the shell's init and before it loads a robot.
  noGl.app.shell.has3d = [] { return false; };
  noGl.app.shell.init = [&] { initialised = true; };
  noGl.app.shell.bootMessage = [&](const std::string& m) { screen.push_back(m); };
  noGl.app.boot();
  EXPECT_FALSE(initialised);
  EXPECT_EQ(screen, std::vector<std::string>{"3D drawing is not available on this system."});
  EXPECT_TRUE(noGl.app.library.empty());

  Rig broken;
  BuiltinTable table;
  table.offered.push_back(*BUILTIN().byId("mx58_2"));
  // The robot element is never closed, so parsing fails.
  table.offered[0].urdf = "<robot name=\"x\"><link name=\"a\"/>";
  std::string error;
  // Takes the wording from the parser itself, so the expected boot message follows the parser's
  // text.
  try {
    URDF::parse(table.offered[0].urdf);
  } catch (const std::exception& ex) {
    error = ex.what();
  }
  ASSERT_FALSE(error.empty());
  std::vector<bool> selector;
  // The list still holds the message from the first half of the test.
  screen.clear();
  broken.app.builtins = &table;
  broken.app.shell.bootMessage = [&](const std::string& m) { screen.push_back(m); };
  broken.app.shell.selectorEnabled = [&](bool on) { selector.push_back(on); };
  broken.app.boot();
  EXPECT_EQ(screen, (std::vector<std::string>{"Loading robot meshes…", "Failed to load: " + error}));
  // The selector is switched back on after the failure too, or no other robot could be picked.
  EXPECT_EQ(selector, (std::vector<bool>{false, true}));
  EXPECT_FALSE(broken.app.running());
  EXPECT_FALSE(broken.app.currentKey);
  // Nothing was left in the queue that could finish the failed boot later.
  EXPECT_EQ(broken.executor.drain(), 0u);
}

}  // namespace
}  // namespace vantor
