// Points picked in the view go through the snap: clicks a few pixels off a box's corners measure its
// edge exactly, a floor click lands on the grid, the minimum distance takes the objects under the
// pointer, and Esc stops measuring while the results stay.
#include <gtest/gtest.h>

#include "engine/scene/scene_objects.h"
#include "support/view_rig.h"

namespace vantor {
namespace {

using test::pe;

class MeasureInput : public ::testing::Test, public test::ViewRig {
protected:
  MeasureInput() {
    SceneObject& b = e.sceneObjs.add("box");
    b.size = {0.1, 0.1, 0.1};
    b.xyz = {0, 0, 0.05};
    b.rpy = {};
    look(0.6, 0.5, 0.8, {0, 0, 0.05});
  }
  void clickNear(const V3& p, double dx = 4, double dy = 3) {
    const ScreenPoint s = cam.project(p);
    input.press(pe(s.x + dx, s.y + dy));
    input.release(pe(s.x + dx, s.y + dy));
  }
};

TEST_F(MeasureInput, ClicksNearCornersMeasureTheEdgeExactly) {
  input.snap.end = true;
  input.measure.start("p2p");
  EXPECT_EQ(input.cursor(), "crosshair");
  const V3 a{0.05, -0.05, 0.1}, b{0.05, 0.05, 0.1};
  const ScreenPoint s = cam.project(a);
  input.hover(s.x + 4, s.y + 3, 1000);
  EXPECT_EQ(input.hoverKind, "end");
  ASSERT_TRUE(input.measure.hover);
  clickNear(a);
  clickNear(b);
  ASSERT_EQ(input.measure.results.size(), 1u);
  EXPECT_EQ(input.measure.results[0].text, "100.0 mm");
  EXPECT_DOUBLE_EQ(input.measure.results[0].value, 0.1);

  input.measure.start("angle");
  for (const V3& p : {a, b, V3{-0.05, -0.05, 0.1}}) clickNear(p);
  EXPECT_EQ(input.measure.results.back().text, "90.00\u00B0");

  EXPECT_TRUE(input.key(test::key("Escape")));
  EXPECT_EQ(input.measure.mode, "");
  EXPECT_EQ(input.measure.results.size(), 2u);
}

TEST_F(MeasureInput, FloorClickOnTheGridAndMinimumDistanceByObject) {
  input.snap.setGridMM(25);
  const CameraRay ray = cam.ray(100, 520);
  ASSERT_LT(ray.dir.z, 0);
  clickNear(ray.origin + ray.dir * (-ray.origin.z / ray.dir.z), 0, 0);
  ASSERT_TRUE(input.clicked);
  EXPECT_NEAR(std::remainder(input.clicked->x, 0.025), 0, 1e-12);
  EXPECT_NEAR(std::remainder(input.clicked->y, 0.025), 0, 1e-12);
  EXPECT_EQ(input.clicked->z, 0);

  SceneObject& other = e.sceneObjs.add("box");
  other.size = {0.1, 0.1, 0.1};
  other.xyz = {0.2, 0, 0.05};
  other.rpy = {};
  input.measure.start("min");
  clickNear({0, 0, 0.1}, 0, 0);
  clickNear({0.2, 0, 0.1}, 0, 0);
  ASSERT_EQ(input.measure.results.size(), 1u);
  EXPECT_EQ(input.measure.results[0].text, "\u2248 100.0 mm");
}

TEST_F(MeasureInput, GizmoCentreDragSnapsOntoAnotherObjectsCorner) {
  SceneObject& moved = e.sceneObjs.add("sphere");
  moved.xyz = {0.2, 0.2, 0.02};
  e.sceneObjs.select(&moved);
  gizmo.setFreehand("move");
  input.snap.end = true;
  const V3 corner{-0.05, 0.05, 0.1};
  const ScreenPoint from = cam.project(moved.xyz), to = cam.project(corner);
  drag(from, {{(from.x + to.x) / 2, (from.y + to.y) / 2}, {to.x + 3, to.y - 2}});
  // The sphere's own centre never counts, the box's corner does (to the pose matrix's float).
  EXPECT_NEAR(V3::dist(moved.xyz, corner), 0, 1e-6);
}

}  // namespace
}  // namespace vantor
