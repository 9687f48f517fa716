// Snapping: the kinds' priority on screen distances, the edge's closest approach, the grid, and
// the feature cache following the station's changes. The view is a top-down orthographic map of
// 1 px per mm centred on the world origin, so pixel distances are millimetres.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/app/engine.h"
#include "engine/core/bus_events.h"
#include "engine/scene/snap.h"

namespace vantor {
namespace {

constexpr double PX_PER_M = 1000, CX = 400, CY = 300;

SnapScreen topDown(const V3& p) { return {CX + p.x * PX_PER_M, CY - p.y * PX_PER_M, 1}; }

struct Pointer {
  double x, y;
  V3 origin, dir{0, 0, -1};
};

Pointer at(double wx, double wy) { return {CX + wx * PX_PER_M, CY - wy * PX_PER_M, {wx, wy, 5}}; }

class SnapTest : public ::testing::Test {
protected:
  SnapTest() {
    box_ = &e.sceneObjs.add("box");
    box_->size = {0.1, 0.1, 0.1};
    box_->xyz = {0, 0, 0.05};
    box_->rpy = {};
  }

  std::optional<SnapHit> find(const Pointer& p) {
    return snap.find(snap.features(), p.origin, p.dir, p.x, p.y, topDown);
  }

  Engine e;
  Snap snap{e};
  SceneObject* box_;
};

TEST_F(SnapTest, KindsWinInTheirOrderWithinTheirPixelDistances) {
  struct Case {
    const char* what;
    std::vector<std::string> flags;
    double wx, wy;
    std::optional<std::string> kind;
    V3 p;
  };
  const Case cases[] = {
      // 12 px from the corner (50, 50) and 5 px from the edge y = 50: the corner wins.
      {"corner over edge", {"end", "edge"}, 0.0391, 0.055, "end", {0.05, 0.05, 0}},
      {"edge alone", {"edge"}, 0.0391, 0.055, "edge", {0.0391, 0.05, 0}},
      {"corner out of reach", {"end"}, 0.0391, 0.062, std::nullopt, {}},
      {"edge out of reach", {"edge"}, 0.0, 0.0611, std::nullopt, {}},
      // The face centre (0, 0) and the box centre sit on the same pixel; the mid of x = 50 is 10 px away.
      {"mid over center", {"mid", "center"}, 0.05, 0.01, "mid", {0.05, 0, 0}},
      {"center", {"center", "origin"}, 0.003, 0.0, "center", {0, 0, 0}},
      {"nothing on", {}, 0.05, 0.05, std::nullopt, {}},
  };
  for (const Case& c : cases) {
    snap.end = snap.edge = snap.mid = snap.center = snap.origin = false;
    for (const std::string& f : c.flags) *snap.flag(f) = true;
    const std::optional<SnapHit> hit = find(at(c.wx, c.wy));
    ASSERT_EQ(hit.has_value(), c.kind.has_value()) << c.what;
    if (!hit) continue;
    EXPECT_EQ(hit->kind, *c.kind) << c.what;
    EXPECT_NEAR(hit->p.x, c.p.x, 1e-12) << c.what;
    EXPECT_NEAR(hit->p.y, c.p.y, 1e-12) << c.what;
  }
}

TEST_F(SnapTest, EdgePointIsTheClosestApproachOnATiltedRay) {
  // A ray that passes the box's top front edge (y = -50, z = 100) from the side picks the exact
  // point of that edge, not a point on the ray.
  snap.edge = true;
  SnapFeatures f;
  f.segs.push_back({{-0.05, -0.05, 0.1}, {0.05, -0.05, 0.1}, "edge"});
  const V3 eye{0.02, -1, 0.1003};
  const V3 dir = V3::normalize(V3{0.02, -0.05, 0.1} - eye);
  auto project = [](const V3&) { return SnapScreen{0, 0, 1}; };
  const auto hit = snap.find(f, eye, dir, 0, 0, project);
  ASSERT_TRUE(hit);
  EXPECT_NEAR(hit->p.x, 0.02, 1e-9);
  EXPECT_DOUBLE_EQ(hit->p.y, -0.05);
  EXPECT_DOUBLE_EQ(hit->p.z, 0.1);
}

TEST_F(SnapTest, PointsBehindTheEyeNeverCount) {
  snap.end = true;
  auto behind = [](const V3& p) { return SnapScreen{topDown(p).x, topDown(p).y, -1}; };
  const Pointer p = at(0.05, 0.05);
  EXPECT_FALSE(snap.find(snap.features(), p.origin, p.dir, p.x, p.y, behind));
}

TEST_F(SnapTest, FloorClicksLandOnTheGrid) {
  snap.setGridMM(25);
  EXPECT_TRUE(snap.grid);
  EXPECT_EQ(snap.gridLabel(), "Snap grid: 25 mm");
  const Pointer p = at(0.3, 0.3);
  const auto floor = snap.pick(p.origin, p.dir, p.x, p.y, topDown, V3{0.0371, -0.0613, 0}, true);
  ASSERT_TRUE(floor);
  EXPECT_EQ(floor->kind, "grid");
  EXPECT_DOUBLE_EQ(floor->p.x, 0.025);
  EXPECT_DOUBLE_EQ(floor->p.y, -0.05);
  EXPECT_EQ(floor->p.z, 0);
  // A hit on an object stays where it is.
  const auto onBox = snap.pick(p.origin, p.dir, p.x, p.y, topDown, V3{0.0371, -0.0113, 0.1}, false);
  EXPECT_EQ(onBox->kind, "surface");
  EXPECT_DOUBLE_EQ(onBox->p.x, 0.0371);
  // A snap near the pointer comes before the surface.
  snap.end = true;
  const Pointer c = at(0.049, 0.049);
  EXPECT_EQ(snap.pick(c.origin, c.dir, c.x, c.y, topDown, V3{0.049, 0.049, 0.1}, false)->kind, "end");
}

TEST_F(SnapTest, CacheFollowsTheStationAndExcludingCollectsAfresh) {
  snap.end = true;
  ASSERT_TRUE(find(at(0.05, 0.05)));
  box_->xyz = {0.2, 0, 0.05};
  EXPECT_TRUE(find(at(0.05, 0.05))) << "the cache holds until the station says it changed";
  e.bus.emit(ev::objectMoved, box_);
  EXPECT_FALSE(find(at(0.05, 0.05)));
  EXPECT_TRUE(find(at(0.25, 0.05)));
  EXPECT_EQ(snap.features(box_->id).ends.size(), 0u);
  EXPECT_EQ(snap.features().ends.size(), 8u);
}

TEST_F(SnapTest, FeaturesOfEachShape) {
  e.sceneObjs.remove(*box_);
  struct Case {
    const char* type;
    size_t ends, segs, lines, centers;
  };
  const Case cases[] = {{"box", 8, 12, 12, 7}, {"cylinder", 0, 96, 0, 2}, {"cone", 1, 48, 0, 1},
                        {"sphere", 0, 0, 0, 1}, {"pyramid", 5, 8, 8, 1}};
  for (const Case& c : cases) {
    SnapFeatures f;
    SceneObject o = newSceneObject(c.type, 7);
    SnapCollect::object(o, f);
    EXPECT_EQ(f.ends.size(), c.ends) << c.type;
    EXPECT_EQ(f.segs.size(), c.segs) << c.type;
    EXPECT_EQ(f.lines.size(), c.lines) << c.type;
    EXPECT_EQ(f.centers.size(), c.centers) << c.type;
    ASSERT_EQ(f.origins.size(), 1u);
    EXPECT_EQ(f.origins[0].label, o.name + " origin");
  }
  // A turned cone's tip lies on its turned axis.
  SceneObject cone = newSceneObject("cone", 8);
  cone.xyz = {1, 2, 3};
  cone.rpy = {M_PI / 2, 0, 0};
  SnapFeatures f;
  SnapCollect::object(cone, f);
  EXPECT_NEAR(f.ends[0].p.x, 1, 1e-12);
  EXPECT_NEAR(f.ends[0].p.y, 2 - cone.size.z / 2, 1e-12);
  EXPECT_NEAR(f.ends[0].p.z, 3, 1e-12);
}

}  // namespace
}  // namespace vantor
