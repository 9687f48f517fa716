// The scene objects: grasping with the built-in MX58 driven frame by frame through the controller,
// suction on an output, the containment test, resizing about the lowest corner, ids, removal and
// selection.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/app/engine.h"
#include "engine/core/bus_events.h"
#include "engine/core/error.h"
#include "engine/scene/modeling.h"
#include "engine/scene/scene_objects.h"
#include "support/alloc_counter.h"
#include "support/ctl_robots.h"

namespace vantor {
namespace {

constexpr double DT = 0.02;

V3 pos(const M4& m) { return M4::getTranslation(m); }

// One MX58 for the whole suite; every test starts it at home with the gripper open, in a fresh engine.
class Mx58Grasp : public ::testing::Test {
protected:
  static void SetUpTestSuite() { robot_ = test::loadMx58().release(); }
  static void TearDownTestSuite() {
    delete robot_;
    robot_ = nullptr;
  }

  void SetUp() override {
    ASSERT_TRUE(robot_);
    // These tests place parts around a closed hand on purpose; the safety monitor would stop the
    // robot for that (an empty closed hand touching a loose part), which its own tests cover.
    e.safety.sceneCollision = false;
    home();
    e.bus.on(ev::scene, [this] { ++sceneEvents; });
  }

  void home() {
    robot_->q = robot_->home;
    std::fill(robot_->qd.begin(), robot_->qd.end(), 0);
    e.ctl.attach(robot_);
  }

  RobotInstance& rb() { return *robot_; }
  V3 tcp() { return pos(rb().tcp()); }
  SceneObjs& objs() { return e.sceneObjs; }

  // Frames of DT: the controller, then the scene, as the main loop runs them.
  void run(double seconds) { test::runFor(e.ctl, seconds, DT, [&] { e.sceneObjs.update(DT); }); }
  void close() {
    e.ctl.gripper(GripCmd::close);
    run(1.5);
  }
  void open() {
    e.ctl.gripper(GripCmd::open);
    run(1.5);
  }
  // A 40 mm cube whose -X face is `gap` beyond the TCP along world X.
  SceneObject& cubeBeside(double gap) {
    return objs().add("box", {.size = V3{0.04, 0.04, 0.04}, .xyz = V3::add(tcp(), {0.02 + gap, 0, 0})});
  }

  static RobotInstance* robot_;
  Engine e;
  int sceneEvents = 0;
};

RobotInstance* Mx58Grasp::robot_ = nullptr;

TEST_F(Mx58Grasp, AClosingGripperGraspsWithinTwelveMillimetres) {
  struct Row {
    double gap;
    bool grasped;
  };
  for (Row row : {Row{0.010, true}, Row{0.015, false}}) {
    SCOPED_TRACE(row.gap);
    home();
    objs().clear();
    SceneObject& cube = cubeBeside(row.gap);
    ASSERT_EQ(objs().gripFrac(), 1);
    close();
    EXPECT_EQ(objs().held == &cube, row.grasped);
    EXPECT_EQ(cube.grasped, row.grasped);
    EXPECT_EQ(e.io.di[0], row.grasped ? 1 : 0);
    if (row.grasped) {
      EXPECT_EQ(e.log.items().back().msg, "Grasped " + cube.name);
      // The fingers stopped on the part instead of closing all the way.
      EXPECT_FALSE(e.ctl.grip);
      EXPECT_GT(objs().gripFrac(), 0.4);
      EXPECT_LT(objs().gripFrac(), 0.5);
    } else {
      EXPECT_NEAR(objs().gripFrac(), 0, 1e-9);
    }
    open();
  }
}

TEST_F(Mx58Grasp, TheHeldPartFollowsTheTcpAndStaysWhereItIsReleased) {
  SceneObject& cube = cubeBeside(0.005);
  close();
  ASSERT_EQ(objs().held, &cube);
  const M4 rel0 = matT(rb().tcp()) * cube.mat();
  const V3 at0 = cube.xyz;

  std::vector<double> q = rb().q;
  q[0] += 0.6;
  q[2] -= 0.3;
  e.ctl.servoJoints(q);
  run(2);
  const M4 rel1 = matT(rb().tcp()) * cube.mat();
  EXPECT_GT(V3::len(V3::sub(cube.xyz, at0)), 0.05);
  for (int i = 0; i < 16; ++i) EXPECT_NEAR(rel1[i], rel0[i], 1e-4) << i;

  int before = sceneEvents;
  open();
  EXPECT_EQ(objs().held, nullptr);
  EXPECT_FALSE(cube.grasped);
  EXPECT_EQ(e.io.di[0], 0);
  EXPECT_EQ(sceneEvents, before + 1);
  // Released while the fingers passed 0.6 open; afterwards the arm moves without it.
  const V3 released = cube.xyz;
  q[0] -= 0.6;
  e.ctl.servoJoints(q);
  run(2);
  EXPECT_EQ(cube.xyz.x, released.x);
  EXPECT_EQ(cube.xyz.y, released.y);
  EXPECT_EQ(cube.xyz.z, released.z);
}

TEST_F(Mx58Grasp, OnlyAClosingGripperGrasps) {
  close();
  SceneObject& cube = objs().add("box", {.xyz = tcp()});
  run(0.5);
  EXPECT_EQ(objs().held, nullptr);
  open();  // releasing with nothing held does nothing
  EXPECT_EQ(objs().held, nullptr);
  EXPECT_EQ(e.io.di[0], 0);
  close();
  EXPECT_EQ(objs().held, &cube);
}

TEST_F(Mx58Grasp, OfTwoPartsAroundTheTcpTheFirstCreatedIsGrasped) {
  SceneObject& first = objs().add("cylinder", {.xyz = V3::add(tcp(), {0, 0, 0.02})});
  SceneObject& second = objs().add("box", {.xyz = tcp()});
  close();
  EXPECT_EQ(objs().held, &first);
  EXPECT_FALSE(second.grasped);
}

TEST_F(Mx58Grasp, ObstaclesFixturesCurvesExtrusionsAndDraggedPartsAreNeverGrasped) {
  auto at = [&](SceneObject o) {
    o.xyz = tcp();
    return o;
  };
  SceneObject circle = at(Model::addCurve("circle", objs().takeId(), nullptr, nullptr));
  SceneObject solid = *Model::extrude(circle, 0.05, false, objs().takeId());
  solid.xyz = V3::sub(tcp(), {0, 0, 0.025});
  SceneObject obstacle = at(newSceneObject("box", objs().takeId()));
  obstacle.fixed = true;
  SceneObject dragged = at(newSceneObject("box", objs().takeId()));
  dragged.dragging = true;
  for (SceneObject o : {obstacle, at(Model::fixture(objs().takeId(), nullptr)), circle, solid, dragged}) {
    SCOPED_TRACE(o.name);
    objs().clear();
    SceneObject& added = objs().add(o);
    added.dragging = o.dragging;
    ASSERT_TRUE(SceneObjs::tcpInside(added, tcp()));
    close();
    EXPECT_EQ(objs().held, nullptr);
    EXPECT_EQ(e.io.di[0], 0);
    open();
  }
}

TEST_F(Mx58Grasp, RemovingTheHeldPartLeavesTheGripperHoldingNothing) {
  SceneObject& cube = cubeBeside(0);
  close();
  ASSERT_EQ(objs().held, &cube);
  objs().remove(cube);
  EXPECT_EQ(objs().held, nullptr);
  EXPECT_TRUE(objs().list.empty());
  EXPECT_EQ(e.io.di[0], 0);
  run(0.2);  // frames go on with nothing to follow
  SceneObject& next = objs().add("box", {.xyz = tcp()});
  open();
  close();
  EXPECT_EQ(objs().held, &next);
}

TEST_F(Mx58Grasp, FollowingAllocatesNothing) {
  cubeBeside(0);
  close();
  ASSERT_TRUE(objs().held);
  EXPECT_EQ(test::countAllocations([&] {
              for (int i = 0; i < 50; ++i) objs().update(DT);
            }),
            0);
}

TEST(SceneGrasp, ASuctionCupFollowingAnOutputPicksAndDrops) {
  Engine e;
  auto rb = test::planarArm();
  e.ctl.attach(rb.get());
  bool suction = false;
  e.sceneObjs.tools.suction = [&](const RobotInstance&) { return std::optional<bool>(suction); };
  e.sceneObjs.tools.vacDO = [](const RobotInstance&) { return std::optional<int>(3); };
  e.ctl.toolGrip.setSuction = [&](RobotInstance&, bool on) { suction = on; };
  SceneObject& part = e.sceneObjs.add("sphere", {.xyz = pos(rb->tcp())});
  e.sceneObjs.update(DT);
  EXPECT_EQ(e.sceneObjs.gripFrac(), 1);
  e.io.setDO(3, 1);
  e.sceneObjs.update(DT);
  EXPECT_TRUE(suction);
  EXPECT_EQ(e.sceneObjs.held, &part);
  EXPECT_FALSE(e.sceneObjs.handClosedEmpty());  // a cup never closes on parts
  e.io.setDO(3, 0);
  e.sceneObjs.update(DT);
  EXPECT_FALSE(suction);
  EXPECT_EQ(e.sceneObjs.held, nullptr);
}

TEST(SceneGrasp, SwitchingTheActiveRobotLetsTheHeldPartGo) {
  Engine e;
  auto fingers = test::gripperArm();
  auto other = test::planarArm();
  e.ctl.attach(fingers.get());
  SceneObject& part = e.sceneObjs.add("box", {.xyz = pos(fingers->tcp())});
  e.ctl.gripper(GripCmd::open);  // it starts closed
  test::runFor(e.ctl, 1, DT, [&] { e.sceneObjs.update(DT); });
  ASSERT_EQ(e.sceneObjs.held, nullptr);
  e.ctl.gripper(GripCmd::close);
  test::runFor(e.ctl, 1, DT, [&] { e.sceneObjs.update(DT); });
  ASSERT_EQ(e.sceneObjs.held, &part);
  const V3 at = part.xyz;
  e.ctl.attach(other.get());
  e.sceneObjs.update(DT);
  EXPECT_EQ(e.sceneObjs.held, nullptr);
  EXPECT_EQ(e.io.di[0], 0);
  EXPECT_EQ(V3::len(V3::sub(part.xyz, at)), 0);
}

TEST(SceneGrasp, GripperOpeningAndClosedHand) {
  Engine e;
  auto fingers = test::gripperArm();  // main finger open at 0.04, closed at 0
  auto pointer = test::planarArm();   // nothing to hold with
  const int a = fingers->kin->dofIndex.at("finger_a");
  EXPECT_EQ(e.sceneObjs.gripFrac(), 1);  // no robot
  e.ctl.attach(pointer.get());
  EXPECT_EQ(e.sceneObjs.gripFrac(), 1);
  EXPECT_TRUE(e.sceneObjs.handClosedEmpty());

  e.ctl.attach(fingers.get());
  fingers->q[a] = 0.01;
  EXPECT_DOUBLE_EQ(e.sceneObjs.gripFrac(), 0.25);
  EXPECT_TRUE(e.sceneObjs.handClosedEmpty());
  fingers->q[a] = 0.03;
  EXPECT_FALSE(e.sceneObjs.handClosedEmpty());
  fingers->q[a] = 0;
  e.ctl.gripper(GripCmd::open);  // a running gripper motion: not closed yet
  EXPECT_FALSE(e.sceneObjs.handClosedEmpty());

  e.ctl.attach(pointer.get());
  double opening = 0.3;
  e.sceneObjs.tools.handOpening = [&](const RobotInstance&) { return std::optional<double>(opening); };
  EXPECT_EQ(e.sceneObjs.gripFrac(), 0.3);
  EXPECT_TRUE(e.sceneObjs.handClosedEmpty());
}

TEST(SceneGrasp, ContainmentUsesEachKindsShapeInItsOwnFrame) {
  struct Row {
    const char* type;
    V3 size, rpy, offset;
    bool inside;
  };
  const double m = SceneObjs::GRASP_MARGIN;
  const Row rows[] = {
      {"sphere", {0.04, 0.04, 0.04}, {}, {0.02 + m - 1e-4, 0, 0}, true},
      {"sphere", {0.04, 0.04, 0.04}, {}, {0.02 + m + 1e-4, 0, 0}, false},
      {"sphere", {0.04, 0.04, 0.04}, {}, {0.025, 0.025, 0}, false},  // each axis within, the distance not
      {"box", {0.04, 0.04, 0.04}, {}, {0.025, 0.025, 0.025}, true},
      {"cylinder", {0.04, 0.04, 0.08}, {}, {0, 0, 0.04 + m - 1e-4}, true},
      {"cylinder", {0.04, 0.04, 0.08}, {}, {0.025, 0.025, 0}, false},
      {"box", {0.10, 0.02, 0.02}, {0, 0, M_PI / 2}, {0, 0.05, 0}, true},  // its length lies along world Y
      {"box", {0.10, 0.02, 0.02}, {0, 0, M_PI / 2}, {0.05, 0, 0}, false},
  };
  for (const Row& r : rows) {
    SceneObject o = newSceneObject(r.type, 1);
    o.size = r.size;
    o.rpy = r.rpy;
    EXPECT_EQ(SceneObjs::tcpInside(o, V3::add(o.xyz, r.offset)), r.inside)
        << r.type << " at " << r.offset.x << ", " << r.offset.y << ", " << r.offset.z;
  }
}

TEST(SceneObjects, ResizeKeepsTheLowestWorldCorner) {
  Engine e;
  SceneObjs& objs = e.sceneObjs;
  int moved = 0;
  e.bus.on(ev::objectMoved, [&] { ++moved; });

  // Turned 90° about Z its length runs along world Y: the box spans x 0.275 … 0.325 and
  // y 0.075 … 0.125, and 10 mm more length must put its centre at y = 0.075 + 0.03.
  SceneObject& box = objs.add("box", {.rpy = V3{0, 0, M_PI / 2}});
  objs.resize(box, [](SceneObject& o) { o.size.x += 0.01; });
  EXPECT_NEAR(box.xyz.x, 0.3, 1e-6);
  EXPECT_NEAR(box.xyz.y, 0.105, 1e-6);
  EXPECT_NEAR(box.xyz.z, 0.025, 1e-6);
  EXPECT_EQ(box.vz, 0);
  EXPECT_EQ(moved, 0);  // not selected

  objs.select(&box);
  objs.resize(box, [](SceneObject& o) { o.size.z = 0.1; });
  EXPECT_NEAR(box.xyz.z, 0.05, 1e-6);  // still on the floor
  EXPECT_EQ(moved, 1);

  // An extrusion's frame is its base: growing its height keeps it where it is.
  SceneObject ring = Model::addCurve("circle", objs.takeId(), nullptr, nullptr);
  SceneObject& solid = objs.add(*Model::extrude(ring, 0.02, false, objs.takeId()));
  const V3 base = solid.xyz;
  objs.resize(solid, [](SceneObject& o) { o.h = 0.05; });
  EXPECT_NEAR(V3::len(V3::sub(solid.xyz, base)), 0, 1e-6);
}

TEST(SceneObjects, AddNamesAndNumbersObjects) {
  Engine e;
  SceneObjs& objs = e.sceneObjs;
  int scene = 0;
  e.bus.on(ev::scene, [&] { ++scene; });
  SceneObject& a = objs.add("box");
  SceneObject& w = objs.add("wave");
  SceneObject& c = objs.add("cylinder", {.name = "peg", .size = V3{0.02, 0.02, 0.1}, .fixed = true,
                                         .props = {{"lib", "cube"}, {"static", true}}});
  EXPECT_EQ(a.name, "box_1");
  EXPECT_EQ(w.name, "fixture_2");
  EXPECT_EQ(c.name, "peg");
  EXPECT_NEAR(c.xyz.z, 0.05, 1e-12);  // stands on the floor at its own height
  EXPECT_TRUE(c.fixed);
  EXPECT_EQ(c.lib, "cube");
  EXPECT_EQ(c.isStatic, true);
  EXPECT_EQ(scene, 3);
  EXPECT_THROW(objs.add("box", {.props = {{"size", {1, 2}}}}), Error);
  EXPECT_EQ(objs.list.size(), 3u);
}

TEST(SceneObjects, IdsAfterALoad) {
  Engine e;
  SceneObjs& objs = e.sceneObjs;
  for (int id : {3, 7}) objs.add("box", {.props = {{"id", id}}});
  objs.loaded();
  EXPECT_EQ(objs.add("box").id, 8);

  objs.clear();
  objs.nid = 20;
  objs.add("box", {.props = {{"id", 3}}});
  objs.loaded();
  EXPECT_GE(objs.nid, 20);  // never lower than before

  SceneObject copy = *objs.list.front();  // an id already taken gets a new one
  int id = objs.add(copy).id;
  EXPECT_NE(id, 3);
  EXPECT_LT(id, objs.nid);
}

TEST(SceneObjects, RemovalDetachesWorkObjectsFirst) {
  Engine e;
  SceneObjs& objs = e.sceneObjs;
  SceneObject& table = objs.add("box");
  objs.select(&table);
  WorkObject u{.name = "wobj1", .xyz = {0.3, 0.1, 0.05}};
  e.frames.user.push_back(u);
  e.frames.attach(e.frames.user[0], table.id);
  objs.place(table, {0.5, 0, 0.025}, {0, 0, M_PI / 2});
  const M4 riding = e.frames.wobjMat(e.frames.user[0]);
  EXPECT_NEAR(pos(riding).x, 0.5, 1e-6);  // moved 0.2 along X and turned about the table's centre
  EXPECT_NEAR(pos(riding).y, 0, 1e-6);

  bool none = false;
  e.bus.on(ev::selectNone, [&] { none = true; });
  objs.remove(table);
  EXPECT_FALSE(e.frames.user[0].attach);
  EXPECT_EQ(e.frames.wobjMat(e.frames.user[0]), riding);  // it stays where it was
  EXPECT_EQ(objs.sel, nullptr);
  EXPECT_TRUE(none);
}

TEST(SceneObjects, SelectionCountsTreePicksOnlyWhenSeveral) {
  Engine e;
  SceneObjs& objs = e.sceneObjs;
  SceneObject& a = objs.add("box");
  SceneObject& b = objs.add("box");
  SceneObject& c = objs.add("box");
  std::vector<std::string> tree{SceneObjs::key(c)};
  objs.treePicked = [&] { return tree; };
  objs.select(&b);
  EXPECT_FALSE(objs.isSel(c));
  EXPECT_EQ(objs.picked(), std::vector<SceneObject*>{&b});
  tree = {SceneObjs::key(c), "robot:x", SceneObjs::key(a)};
  EXPECT_TRUE(objs.isSel(c));
  EXPECT_EQ(objs.picked(), (std::vector<SceneObject*>{&a, &b, &c}));
  EXPECT_EQ(SceneObjs::key(c), "comp:o3");
}

TEST(SceneObjects, EngineWiresTheFrameStepAndTheObjectLookup) {
  Engine e;
  EXPECT_TRUE(e.steps.sceneObjs);
  SceneObject& o = e.sceneObjs.add("box", {.xyz = V3{1, 2, 3}});
  ASSERT_TRUE(e.frames.objectMat);
  EXPECT_EQ(e.frames.objectMat(o.id), o.mat());
  EXPECT_FALSE(e.frames.objectMat(o.id + 1));
}

}  // namespace
}  // namespace vantor
