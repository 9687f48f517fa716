// Cell logic: belts carry their parts to the end and queue them, ramp at their acceleration, feed
// copies at a pitch and wait for room, sensors see parts and stop the belt under them.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "engine/app/engine.h"
#include "engine/core/error.h"
#include "engine/scene/scene_object_json.h"
#include "support/error_text.h"
#include "support/math_expect.h"

namespace vantor::test {
namespace {

constexpr double DT = 0.01;
constexpr double TOP = 0.75;  // belt top of a default-height conveyor standing on the floor

struct CellRig {
  Engine e;
  SceneObject& belt(nlohmann::json cv, V3 at = {0, 0, 0.375}) {
    cv["run"] = cv.value("run", "always");
    return e.sceneObjs.add("conveyor", {.name = "Belt", .xyz = at, .props = {{"cv", cv}}});
  }
  SceneObject& part(const std::string& name, V3 at, V3 size = {0.05, 0.05, 0.05}) {
    return e.sceneObjs.add("box", {.name = name, .size = size, .xyz = V3{at.x, at.y, TOP + size.z / 2}});
  }
  void run(double seconds, const std::function<void(double t)>& each = {}) {
    const int n = static_cast<int>(std::lround(seconds / DT));
    for (int i = 0; i < n; ++i) {
      e.cell.update(DT);
      t += DT;
      if (each) each(t);
    }
  }
  double t = 0;
};

TEST(Belt, PartsStopAtTheEndFourMillimetresApartWithTheEndSensorOn) {
  struct Case {
    const char* name;
    nlohmann::json cv;
    V3 a, b;          // where the two parts start, a ahead
    V3 endA, endB;    // where they come to rest
  };
  // A 90° left turn of radius 0.8 m: its box spans 1 m each way, so the arc's centre sits at
  // (-0.5, 0.5) from the box centre and the belt ends at (0.3, 0.5), heading +y.
  const V3 centre{-0.5, 0.5, 0};
  auto onArc = [&](double back) {
    const double a = -back / 0.8;
    return V3{centre.x + 0.8 * std::cos(a), centre.y + 0.8 * std::sin(a), TOP + 0.025};
  };
  const double quarter = 0.8 * std::numbers::pi / 2;
  const Case cases[] = {
      {"straight", {{"len", 1}, {"acc", 0}, {"di", 3}}, {-0.3, 0, 0}, {-0.4, 0, 0}, {0.475, 0, TOP + 0.025},
       {0.421, 0, TOP + 0.025}},
      {"reversed", {{"len", 1}, {"acc", 0}, {"di", 3}, {"rev", true}}, {0.3, 0, 0}, {0.4, 0, 0}, {-0.475, 0, TOP + 0.025},
       {-0.421, 0, TOP + 0.025}},
      {"curved", {{"kind", "curved"}, {"acc", 0}, {"di", 3}}, onArc(quarter - 0.3), onArc(quarter - 0.15), onArc(0.025),
       onArc(0.025 + 0.05 + 0.004)},
  };
  for (const Case& c : cases) {
    CellRig r;
    r.belt(c.cv);
    SceneObject& a = r.part("A", c.a);
    SceneObject& b = r.part("B", c.b);
    SceneObject& floor = r.e.sceneObjs.add("box", {.name = "beside", .xyz = V3{0, 2, 0.025}});
    r.run(0.5);
    EXPECT_EQ(r.e.io.di[3], 0) << c.name;
    r.run(12);
    EXPECT_TRUE(v3Near(a.xyz, c.endA, 1e-4)) << c.name;
    EXPECT_TRUE(v3Near(b.xyz, c.endB, 1e-4)) << c.name;
    EXPECT_EQ(r.e.io.di[3], 1) << c.name;
    EXPECT_TRUE(v3Near(floor.xyz, {0, 2, 0.025}, 0)) << c.name;  // off the belt: stays
  }
}

TEST(Belt, RampsUpAndDownAtItsAcceleration) {
  CellRig r;
  SceneObject& belt = r.belt({{"acc", 500}, {"speed", 200}, {"run", "manual"}, {"on", true}});
  r.run(0.2);
  EXPECT_NEAR(belt.cv->v, 0.1, 1e-9);
  r.run(0.2);
  EXPECT_NEAR(belt.cv->v, 0.2, 1e-9);
  r.run(1);
  EXPECT_NEAR(belt.cv->v, 0.2, 1e-12);
  belt.cv->on = false;
  r.run(0.2);
  EXPECT_NEAR(belt.cv->v, 0.1, 1e-9);
  belt.cv->acc = 0;
  belt.cv->on = true;
  r.run(DT);
  EXPECT_EQ(belt.cv->v, 0.2);
}

TEST(Feed, CopiesAtItsPitchAndWaitsWhileTheStartIsOccupied) {
  CellRig r;
  SceneObject& belt = r.belt({{"len", 1}, {"acc", 0}, {"speed", 200}});
  SceneObject& tmpl = r.e.sceneObjs.add("box", {.name = "Part", .size = V3{0.1, 0.05, 0.05}, .xyz = V3{0, 3, 0.025}});
  r.e.cell.feedPart(belt, tmpl);
  belt.cv->feed.on = true;
  auto copies = [&] {
    std::vector<SceneObject*> out;
    for (auto& o : r.e.sceneObjs.list)
      if (o->spawned == belt.id) out.push_back(o.get());
    return out;
  };
  std::vector<double> madeAt;
  r.run(3.2, [&](double t) {
    if (copies().size() > madeAt.size()) madeAt.push_back(t);
  });
  ASSERT_EQ(madeAt.size(), 3u);
  EXPECT_NEAR(madeAt[0], DT, 1e-9);  // the first copy comes at once
  EXPECT_NEAR(madeAt[1] - madeAt[0], 1.5, 2 * DT);
  EXPECT_NEAR(madeAt[2] - madeAt[1], 1.5, 2 * DT);
  EXPECT_EQ(copies()[0]->name, "Part 1");
  EXPECT_EQ(copies()[2]->name, "Part 3");

  // The belt fills up to its start, 104 mm a part: nine fit, and the feed waits.
  r.run(30);
  ASSERT_EQ(copies().size(), 9u);
  EXPECT_EQ(belt.cv->feedN, 9);
  // Taking the leading part lets the queue move up, and the waiting copy comes.
  r.e.sceneObjs.remove(*copies().front());
  r.run(0.7);
  EXPECT_EQ(copies().size(), 9u);
  EXPECT_EQ(belt.cv->feedN, 10);

  r.e.cell.freshRun();
  EXPECT_TRUE(copies().empty());
  EXPECT_EQ(belt.cv->feedN, 0);
  EXPECT_TRUE(r.e.sceneObjs.find(tmpl.id));

  belt.cv->feed.max = 2;
  r.run(10);
  EXPECT_EQ(copies().size(), 2u);
}

TEST(Sensor, StopsTheBeltWhileAPartIsInsideAndReleasesItWhenThePartIsTaken) {
  CellRig r;
  SceneObject& belt = r.belt({{"len", 1}, {"acc", 0}});
  SceneObject& sensor = r.e.sceneObjs.add(
      "sensor", {.size = V3{0.1, 0.4, 0.1}, .xyz = V3{0.35, 0, TOP + 0.05}, .props = {{"sv", {{"stop", true}, {"mark", true}}}}});
  SceneObject& inside = r.part("Already there", {0.35, 0.1, 0});
  inside.fixed = true;  // an obstacle does not ride, nor is it seen
  SceneObject& p = r.part("P", {-0.4, 0, 0});
  r.run(0.1);
  EXPECT_EQ(r.e.io.di[2], 0);
  r.run(5);
  EXPECT_EQ(r.e.io.di[2], 1);
  EXPECT_EQ(belt.cv->v, 0);
  EXPECT_LT(p.xyz.x, 0.35);  // held at the sensor, short of the end
  EXPECT_EQ(sensor.sv->n, 1);
  EXPECT_TRUE(p.done);
  EXPECT_EQ(p.color, DONE_GREEN);

  // Picked up and lifted away: the sensor clears and the belt runs again.
  p.grasped = true;
  p.xyz.z += 0.5;
  r.run(2 * DT);
  EXPECT_EQ(r.e.io.di[2], 0);
  EXPECT_NEAR(belt.cv->v, 0.2, 1e-12);
  EXPECT_EQ(sensor.sv->n, 1);
}

TEST(Sensor, WhatIsInsideAtTheFirstLookIsNotCounted) {
  CellRig r;
  SceneObject& sensor = r.e.sceneObjs.add("sensor", {.xyz = V3{2, 2, 0.1}});
  r.e.sceneObjs.add("box", {.xyz = V3{2, 2, 0.05}});
  r.run(DT);
  EXPECT_EQ(r.e.io.di[2], 1);
  EXPECT_EQ(sensor.sv->n, 0);
  r.e.sceneObjs.add("cylinder", {.xyz = V3{2.05, 2, 0.05}});
  r.run(DT);
  EXPECT_EQ(sensor.sv->n, 1);
  // Undetectable objects are passed over.
  r.e.sceneObjs.add("box", {.xyz = V3{1.95, 2, 0.05}, .props = {{"detectable", false}}});
  r.run(DT);
  EXPECT_EQ(sensor.sv->n, 1);
}

TEST(BeltSpot, PlacesUprightInsideTheBeltAndRefusesWhatCannotRide) {
  CellRig r;
  SceneObject& belt = r.belt({{"len", 0.3}, {"width", 0.4}}, {1, 1, 0.375});
  SceneObject& p = r.e.sceneObjs.add("box", {.name = "P", .size = V3{0.1, 0.1, 0.1}, .xyz = V3{1, 1.3, 1.2},
                                             .rpy = V3{0.3, 0, 0.5}});
  r.e.cell.addObject(belt, p);
  EXPECT_TRUE(v3Near(p.rpy, {0, 0, 0.5}, 1e-6));
  EXPECT_NEAR(p.xyz.z, TOP + 0.05, 1e-6);
  EXPECT_LE(std::abs(p.xyz.y - 1), 0.2 - 0.03 - halfExtent(p, {0, 1, 0}) + 1e-9);
  EXPECT_EQ(r.e.toast.items().back().text, "P is on Belt: it rides the belt while it runs");

  SceneObject& wide = r.e.sceneObjs.add("box", {.name = "Wide", .size = V3{0.1, 0.5, 0.1}});
  EXPECT_EQ(errorText([&] { r.e.cell.beltSpot(belt, wide); }), "Wide is wider than the belt");
  SceneObject& q = r.e.sceneObjs.add("box", {.name = "Q", .size = V3{0.1, 0.1, 0.1}});
  SceneObject& s = r.e.sceneObjs.add("box", {.name = "S", .size = V3{0.1, 0.1, 0.1}});
  r.e.cell.beltSpot(belt, q, {.atStart = true});
  EXPECT_EQ(errorText([&] { r.e.cell.beltSpot(belt, s, {.atStart = true}); }), "No room on Belt");
  EXPECT_FALSE(r.e.cell.beltSpot(belt, s, {.atStart = true, .wait = true}));
  SceneObject& wall = r.e.sceneObjs.add("box", {.name = "Wall", .fixed = true});
  EXPECT_EQ(errorText([&] { r.e.cell.addObject(belt, wall); }),
            "Wall can't ride a conveyor: only parts (not obstacles) do");
}

TEST(CellRecords, ConveyorsAndSensorsReadBackAndBadFieldsAreNamed) {
  SceneObject c = newSceneObject("conveyor", 4);
  c.cv->kind = "curved";
  c.cv->angle = 180;
  c.cv->feed.on = true;
  c.cv->feed.part = nlohmann::json{{"type", "box"}, {"name", "Part"}};
  c.cv->track.start = 150;
  c.cv->v = 0.3;  // simulation state is not stored
  SceneObject s = newSceneObject("sensor", 5);
  s.sv->stop = true;
  s.sv->n = 7;
  const SceneObject c2 = fromJson(toJson(c));
  const SceneObject s2 = fromJson(toJson(s));
  nlohmann::json stored = toJson(c), back = toJson(c2);
  stored.erase("size");
  back.erase("size");
  EXPECT_EQ(back, stored);
  EXPECT_EQ(toJson(s2), toJson(s));
  EXPECT_EQ(c2.cv->v, 0);
  EXPECT_TRUE(c2.fixed);
  // The box follows the belt: a half turn of radius 0.8 m and width 0.4 m is 1 m deep, 2 m across.
  EXPECT_TRUE(v3Near(c2.size, {1.0, 2.0, 0.75}, 1e-3));
  const SceneObject sized = fromJson(nlohmann::json::parse(R"({"type":"conveyor","size":[1,0.5,0.9]})"));
  EXPECT_EQ(sized.cv->len, 1);
  EXPECT_EQ(sized.cv->width, 0.5);
  EXPECT_EQ(sized.cv->height, 0.9);
  EXPECT_EQ(errorText([] { sceneFromJson(nlohmann::json::parse(R"([{"type":"conveyor","cv":{"speed":9000}}])")); }),
            "scene object 1: cv.speed: out of range");
  EXPECT_EQ(errorText([] { fromJson(nlohmann::json::parse(R"({"type":"sensor","sv":{"detect":"all"}})")); }),
            "sv.detect: expected parts, tool or both");
}

}  // namespace
}  // namespace vantor::test
