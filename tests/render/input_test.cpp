// Pointer and wheel handling of the view without a window: the click distance, orbiting across the
// top, panning and zooming through a wall, framing and the preset directions.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "engine/core/bus_events.h"
#include "engine/scene/scene_objects.h"
#include "support/case_names.h"
#include "support/view_rig.h"

namespace vantor {
namespace {

constexpr double kPi = std::numbers::pi;
using test::key;
using test::pe;

struct ClickCase {
  const char* name;
  double dx, dy;
  bool click;
};

class ClickDistance : public testing::TestWithParam<ClickCase> {};

TEST_P(ClickDistance, ThreePixelsAreAClickFourAnOrbit) {
  test::ViewRig rig;
  int selections = 0;
  auto sub = rig.e.bus.on(ev::selectNone, [&] { ++selections; });
  const double az = rig.cam.az, el = rig.cam.el;
  const ClickCase c = GetParam();
  rig.drag({300, 300}, {{300 + c.dx / 2, 300 + c.dy / 2}, {300 + c.dx, 300 + c.dy}});
  EXPECT_EQ(selections, c.click ? 1 : 0);
  const bool turned = rig.cam.az != az || rig.cam.el != el;
  EXPECT_EQ(turned, !c.click);
  sub();
}

INSTANTIATE_TEST_SUITE_P(Input, ClickDistance,
                         testing::Values(ClickCase{"Right3", 3, 0, true}, ClickCase{"Right2Down1", 2, 1, true},
                                         ClickCase{"Up3", 0, -3, true}, ClickCase{"Right4", 4, 0, false},
                                         ClickCase{"Right2Down2", 2, 2, false}, ClickCase{"Left3Down1", -3, 1, false}),
                         test::ByName());

TEST(InputOrbit, AcrossTheTopTheTurnKeepsItsDirectionAndThePivotStaysUnderThePointer) {
  test::ViewRig rig;
  AddOptions at;
  at.xyz = V3{0, 0, 0.3};
  at.size = V3{0.2, 0.2, 0.2};
  rig.e.sceneObjs.add("box", at);
  rig.look(0.3, 1.3, 1.5, {0, 0, 0.3});
  rig.input.press(pe(300, 300));
  const V3 pivot = rig.input.pivot;
  const ScreenPoint p0 = rig.cam.project(pivot);
  // Dragging down and to the right: the elevation climbs through 90° (cos el turns negative), and
  // every step still turns the azimuth by the same amount in the same direction.
  double x = 300, y = 300, prevAz = rig.cam.az;
  for (int i = 0; i < 60; ++i) {
    x += 2;
    y += 3;
    rig.input.move(pe(x, y));
    rig.cam.update(1);
    if (i > 2) {
      EXPECT_NEAR(rig.cam.az - prevAz, -0.016, 1e-9) << "step " << i;
    }
    prevAz = rig.cam.az;
    const ScreenPoint p = rig.cam.project(pivot);
    EXPECT_NEAR(p.x, p0.x, 1e-2);
    EXPECT_NEAR(p.y, p0.y, 1e-2);
  }
  EXPECT_LT(std::cos(rig.cam.el), 0);  // it did go over the top
  rig.input.release(pe(x, y));
  // A new drag starting upside down turns the other way for the same pointer motion, so the
  // scene follows the pointer on screen.
  rig.input.press(pe(300, 300));
  const double az = rig.cam.az;
  rig.input.move(pe(310, 300));
  EXPECT_NEAR(rig.cam.az - az, +0.008 * 10, 1e-9);
  rig.input.release(pe(310, 300));
}

TEST(InputPan, ThePointUnderThePointerAtThePressStaysUnderIt) {
  test::ViewRig rig;
  AddOptions at;
  at.xyz = V3{0.2, 0.1, 0.25};
  at.size = V3{0.3, 0.3, 0.5};
  rig.e.sceneObjs.add("box", at);
  rig.look(-0.8, 0.45, 1.5, {0, 0, 0.3});
  for (PointerButton b : {PointerButton::right, PointerButton::middle}) {
    const ScreenPoint a{320, 280};
    rig.input.press(pe(a.x, a.y, b));
    const V3 p = rig.input.pivot;
    rig.input.move(pe(a.x + 40, a.y - 25, b));
    rig.input.move(pe(a.x + 90, a.y + 30, b));
    rig.cam.update(1);
    const ScreenPoint s = rig.cam.project(p);
    EXPECT_NEAR(s.x, a.x + 90, 0.05);
    EXPECT_NEAR(s.y, a.y + 30, 0.05);
    rig.input.release(pe(a.x + 90, a.y + 30, b));
  }
}

TEST(InputWheel, ANotchInFrontOfAWallMovesAtLeastFiveMillimetresAndGoesThrough) {
  test::ViewRig rig;
  // A wall 2 cm thick whose front face is 9 cm in front of the eye, looking straight at it.
  AddOptions at;
  at.xyz = V3{0.5, 0, 0.3};
  at.size = V3{0.02, 2, 2};
  rig.e.sceneObjs.add("box", at);
  rig.look(0, 0, 0.6, {0, 0, 0.3});
  double eyeX = rig.cam.eyeNow().x;
  int notches = 0;
  while (eyeX > 0.45 && notches < 200) {
    rig.input.wheel({300, 300, -100});
    const double x = rig.cam.eyeNow().x;
    EXPECT_GE(eyeX - x, 0.005 - 1e-9);
    EXPECT_NEAR(rig.cam.eyeNow().y, 0, 1e-9);
    eyeX = x;
    ++notches;
  }
  EXPECT_LT(eyeX, 0.49);  // beyond the wall's back face
  EXPECT_LT(notches, 40);
  EXPECT_DOUBLE_EQ(rig.cam.az, 0);
}

TEST(InputWheel, ZoomingKeepsThePointUnderThePointerAndStaysInRange) {
  test::ViewRig rig;
  rig.look(-0.8, 0.6, 2, {0, 0, 0.3});
  const V3 p = rig.input.pointAt(200, 420);  // on the floor
  EXPECT_NEAR(p.z, 0, 1e-6);
  rig.input.wheel({200, 420, -100});
  rig.cam.update(1);
  ScreenPoint s = rig.cam.project(p);
  EXPECT_NEAR(s.x, 200, 0.05);
  EXPECT_NEAR(s.y, 420, 0.05);
  rig.input.wheel({200, 420, 300});
  rig.cam.update(1);
  s = rig.cam.project(p);
  EXPECT_NEAR(s.x, 200, 0.05);
  EXPECT_NEAR(s.y, 420, 0.05);

  rig.cam.ortho = true;
  rig.cam.update(1);
  for (int i = 0; i < 100; ++i) rig.input.wheel({300, 300, 2000});
  EXPECT_DOUBLE_EQ(rig.cam.radius, Camera::MAX_R);
  for (int i = 0; i < 200; ++i) rig.input.wheel({300, 300, -2000});
  EXPECT_DOUBLE_EQ(rig.cam.radius, Camera::MIN_R);
}

TEST(View, PresetsLookFromTheirSidesAndFitShowsTheBounds) {
  test::ViewRig rig;
  // Without a robot: centre (0, 0, 0.3), radius 0.6.
  const BoundingSphere b = rig.view.bounds();
  EXPECT_EQ(b.centre, (V3{0, 0, 0.3}));
  EXPECT_EQ(b.radius, 0.6);
  rig.view.preset("front");
  rig.e.clock.advance(500);
  rig.cam.update(1);
  // Front looks from +X with +Y to the right.
  EXPECT_GT(rig.cam.eye.x - rig.cam.target.x, 0.99 * rig.cam.radius);
  EXPECT_GT(rig.cam.project(rig.cam.target + V3{0, 0.1, 0}).x, 300);
  EXPECT_NEAR(rig.cam.radius, 0.6 / std::tan(kPi / 8) * 1.2, 1e-9);
  rig.view.preset("right");
  rig.e.clock.advance(500);
  rig.cam.update(1);
  EXPECT_LT(rig.cam.eye.y - rig.cam.target.y, -0.99 * rig.cam.radius);  // from -Y
  rig.view.axis(1);
  rig.e.clock.advance(500);
  rig.cam.update(1);
  EXPECT_GT(rig.cam.eye.y - rig.cam.target.y, 0.99 * rig.cam.radius);  // from +Y
  rig.view.fit();
  rig.e.clock.advance(500);
  rig.cam.update(1);
  EXPECT_NEAR(rig.cam.radius, 0.6 / std::tan(kPi / 8) * 1.15, 1e-9);
  EXPECT_FALSE(View::presetAngles("sideways"));
}

TEST(InputKeys, PresetFreehandAndModeKeys) {
  test::ViewRig rig;
  EXPECT_TRUE(rig.input.key(key("7")));
  rig.e.clock.advance(500);
  rig.cam.update(1);
  EXPECT_NEAR(rig.cam.el, 1.55, 1e-9);
  EXPECT_TRUE(rig.input.key(key("g")));
  EXPECT_EQ(rig.gizmo.freehand, "tcp");
  EXPECT_TRUE(rig.input.key(key("g")));
  EXPECT_EQ(rig.gizmo.freehand, "off");
  SceneObject& o = rig.e.sceneObjs.add("box");
  rig.e.sceneObjs.select(&o);
  EXPECT_TRUE(rig.input.key(key("g")));
  EXPECT_EQ(rig.gizmo.freehand, "move");
  EXPECT_TRUE(rig.input.key(key("r")));
  EXPECT_EQ(rig.gizmo.mode, "move");
  EXPECT_TRUE(rig.input.key(key("r")));
  EXPECT_EQ(rig.gizmo.mode, "rotate");
  EXPECT_TRUE(rig.input.key(key("r")));
  EXPECT_EQ(rig.gizmo.mode, "all");
  EXPECT_FALSE(rig.input.key(key("r", true)));
  EXPECT_TRUE(rig.input.key(key("Enter")));
  EXPECT_EQ(rig.e.sceneObjs.sel, nullptr);
  EXPECT_FALSE(rig.input.key(key("Escape")));  // nothing runs
  EXPECT_FALSE(rig.input.key(key("q")));
}

}  // namespace
}  // namespace vantor
