// A whole cell, headless: the built-in arm with a suction tool picks ten parts from a running belt
// with conveyor tracking and places them in a grid on a table, with no protective stop, and runs
// the same again in the same time.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "engine/app/engine.h"
#include "engine/core/bus_events.h"
#include "support/ctl_robots.h"
#include "support/tool_meshes.h"

namespace vantor::test {
namespace {

constexpr double DT = 1.0 / 60;
constexpr double BELT_TOP = 0.08, TABLE_TOP = 0.08, PART_H = 0.03;
const V3 DROP{0.3, -0.07, TABLE_TOP + PART_H - 0.002};
constexpr double GRID = 0.04;

const char* PROGRAM = R"(for row = 0 to 1
  for col = 0 to 4
    wait_wobj cnv1
    movel Above speed=400 fine wobj=cnv1
    movel Pick speed=150 fine wobj=cnv1
    gripper close
    movel Above speed=150 fine wobj=cnv1
    drop_wobj cnv1
    movel offs(Drop, col * 40, row * 40, 40) speed=400 fine
    movel offs(Drop, col * 40, row * 40, 0) speed=150 fine
    gripper open
    movel offs(Drop, col * 40, row * 40, 40) speed=150 fine
  endfor
endfor
)";

Target poseTarget(const std::string& name, const std::string& wobj, const V3& xyz) {
  Target t;
  t.name = name;
  t.wobj = wobj;
  t.pose = Pose{xyz, {std::numbers::pi, 0, 0}};  // the cup pointing down
  return t;
}

struct CellRun {
  double cycle = 0;
  std::vector<std::string> stops;
  std::vector<V3> placed;  // the fed parts at the end, in the order they were fed
  int held = 0;
  std::string state;
};

CellRun runCell() {
  Engine e;
  auto arm = loadMx58();
  arm->q = arm->home;
  e.app.addRobot(std::move(arm), true);
  RobotInstance& rb = *e.library.active();

  std::vector<float> cup;
  // A suction stem on a flange disc, in millimetres; its TCP is guessed at the stem's end.
  addTube(cup, {0, 0, 0}, {0, 0, 5}, 20, 24, 1);
  addTube(cup, {0, 0, 5}, {0, 0, 100}, 4);
  Tool& tool = e.endEffector.importFile("cup.stl", binaryStl(cup));
  tool.grip = "vacuum";
  e.endEffector.set(rb, "tool:" + std::to_string(tool.id));

  SceneObject& belt = e.sceneObjs.add(
      "conveyor", {.name = "Belt", .xyz = V3{0.45, 0.12, BELT_TOP / 2},
                   .props = {{"cv",
                              {{"len", 0.5}, {"width", 0.12}, {"height", BELT_TOP}, {"speed", 30}, {"acc", 500},
                               {"track", {{"start", 150}, {"window", 100}}}}}}});
  e.sceneObjs.add("box", {.name = "Table", .size = V3{0.22, 0.1, TABLE_TOP}, .xyz = V3{0.39, -0.05, TABLE_TOP / 2},
                          .fixed = true});
  SceneObject& part = e.sceneObjs.add("box", {.name = "Part", .size = V3{0.04, 0.04, PART_H},
                                              .xyz = V3{-1, -1, PART_H / 2}});
  e.cell.feedPart(belt, part);
  belt.cv->feed.on = true;
  belt.cv->feed.pitch = 200;
  belt.cv->feed.max = 10;
  e.tracking.enable(belt);

  e.program.targets = {poseTarget("Above", "cnv1", {0, 0, PART_H + 0.04}),
                       poseTarget("Pick", "cnv1", {0, 0, PART_H - 0.002}), poseTarget("Drop", "wobj0", DROP)};
  e.program.text = PROGRAM;

  e.ctl.override = 1;
  CellRun out;
  Subscription onState = e.bus.on(ev::ctlState, [&] {
    if (e.ctl.state == CtlState::stopped && e.ctl.fault) out.stops.push_back(e.ctl.fault->msg);
  });
  e.exec.run();
  double t = 0;
  while (e.exec.state == RunState::running && t < 300) {
    e.exec.update(DT);
    e.ctl.update(DT);
    e.sceneObjs.update(DT);
    t += DT;
  }
  out.cycle = t;
  out.state = std::string(runStateName(e.exec.state));
  for (const auto& o : e.sceneObjs.list)
    if (o->spawned) out.placed.push_back(o->xyz);
  out.held = e.sceneObjs.held ? 1 : 0;
  onState();
  return out;
}

TEST(WholeCell, PicksTenPartsFromTheRunningBeltOntoTheTableTheSameWayTwice) {
  const CellRun first = runCell();
  EXPECT_EQ(first.state, "stopped");
  EXPECT_TRUE(first.stops.empty()) << first.stops.front();
  EXPECT_EQ(first.held, 0);
  ASSERT_EQ(first.placed.size(), 10u);
  for (int i = 0; i < 10; ++i) {
    const V3 want{DROP.x + (i % 5) * GRID, DROP.y + (i / 5) * GRID, TABLE_TOP + PART_H / 2};
    const V3 got = first.placed[i];
    EXPECT_NEAR(got.x, want.x, 0.004) << "part " << i + 1;
    EXPECT_NEAR(got.y, want.y, 0.004) << "part " << i + 1;
    EXPECT_NEAR(got.z, want.z, 0.004) << "part " << i + 1;
  }
  const CellRun second = runCell();
  EXPECT_NEAR(second.cycle, first.cycle, 0.02 * first.cycle);
  EXPECT_EQ(second.placed.size(), first.placed.size());
}

}  // namespace
}  // namespace vantor::test

namespace vantor::test {
namespace {

// A sensor that names a path runs it, its name in any case, when something comes inside while no
// program runs; a path that is not there runs nothing.
TEST(SensorPath, SomethingComingInsideRunsTheSensorsPath) {
  for (const auto& [proc, runs] : {std::pair{"station_b", true}, {"NoSuchPath", false}}) {
    SCOPED_TRACE(proc);
    Engine e;
    auto arm = loadMx58();
    arm->q = arm->home;
    e.app.addRobot(std::move(arm), true);
    e.program.text = "proc Station_B\n  wait 0.2\nendproc\n";
    SceneObject& sensor = e.sceneObjs.add(
        "sensor", {.size = V3{0.1, 0.1, 0.1}, .xyz = V3{2, 2, 0.05}, .props = {{"sv", {{"proc", proc}}}}});
    e.sceneObjs.update(DT);  // the first look: empty
    ASSERT_EQ(e.exec.state, RunState::stopped);
    e.sceneObjs.add("box", {.size = V3{0.04, 0.04, 0.04}, .xyz = sensor.xyz});
    e.sceneObjs.update(DT);
    EXPECT_EQ(e.exec.state == RunState::running, runs);
  }
}

}  // namespace
}  // namespace vantor::test
