// The pyramid component: its base fitted to the size, its closed mesh and cache, and its menu.
#include "engine/scene/pyramid.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "engine/app/engine.h"
#include "engine/core/bus_events.h"
#include "engine/core/scripted_dialogs.h"
#include "engine/scene/curves.h"
#include "engine/scene/scene_object.h"
#include "support/scene_geometry.h"

namespace vantor {
namespace {

// Checks the pyramid from its number of sides upwards: the side count shapes the base polygon, the
// base and the height shape the mesh, and the menu changes the count. The number is optional and
// may be out of range, and it is turned into a usable whole number when read and not when stored.
// The mesh is cached by shape, so an edit to the size or the sides must lead to a new one.
SceneObject pyramid(std::optional<double> sides, V3 size = {0.06, 0.04, 0.05}) {
  SceneObject o = newSceneObject("pyramid", 1);
  o.size = size;
  o.sides = sides;
  return o;
}

TEST(Pyramid, BaseFillsLengthAndWidth) {
  const double L = 0.06, W = 0.04;
  struct Case {
    std::optional<double> sides;
    std::vector<V2> corners;
  } cases[] = {
      // A square sits square: its corners are the box's.
      {std::nullopt, {{L / 2, W / 2}, {-L / 2, W / 2}, {-L / 2, -W / 2}, {L / 2, -W / 2}}},
      // Unit corners at 30°, 150°, 270°: x within ±cos 30°, y from -1 to 1/2.
      {3, {{L / 2, W / 2}, {-L / 2, W / 2}, {0, -W / 2}}},
      {2.6, {{L / 2, W / 2}, {-L / 2, W / 2}, {0, -W / 2}}},
      // Unit corners from 60° in 60° steps: x within ±1, y within ±sin 60°.
      {6, {{L / 4, W / 2}, {-L / 4, W / 2}, {-L / 2, 0}, {-L / 4, -W / 2}, {L / 4, -W / 2}, {L / 2, 0}}},
  };
  for (const Case& k : cases) {
    auto base = Pyramid::base(pyramid(k.sides));
    ASSERT_EQ(base.size(), k.corners.size());
    // The polygon is stretched and shifted until it fills the size. With three sides the unit y
    // runs from -1 to 0.5, with its middle at -0.25, so the upper corners land at (0.5 + 0.25) /
    // 1.5 × W = W / 2.
    for (size_t i = 0; i < base.size(); ++i) {
      EXPECT_NEAR(base[i].x, k.corners[i].x, 1e-15) << i;
      EXPECT_NEAR(base[i].y, k.corners[i].y, 1e-15) << i;
    }
  }
  // Out-of-range counts are held between 3 and 32, while NaN counts as unset and gives a square.
  EXPECT_EQ(Pyramid::sideCount(pyramid(100)), 32);
  EXPECT_EQ(Pyramid::sideCount(pyramid(-5)), 3);
  EXPECT_EQ(Pyramid::sideCount(pyramid(std::numeric_limits<double>::quiet_NaN())), 4);
}

TEST(Pyramid, MeshIsClosedOutwardAndCached) {
  for (double sides : {3.0, 4.0, 7.0, 32.0}) {
    SceneObject o = pyramid(sides);
    auto mesh = PYRAMID.frameMesh(o);
    auto tris = test::soupTriangles(*mesh);
    // There is one triangle for each side, and the base polygon splits into sides - 2 more, so a
    // square pyramid has 4 + 2 = 6.
    EXPECT_EQ(tris.size(), size_t(2 * sides - 2));
    double baseArea = Model::area(Pyramid::base(o));
    // A pyramid holds a third of base times height. For four sides that is 0.0024 × 0.05 / 3 =
    // 0.00004. A gap or a face wound the wrong way would change the sum.
    EXPECT_NEAR(test::enclosedVolume(tris), baseArea * o.size.z / 3, 1e-7 * baseArea * o.size.z) << "closed, faces outward";
    for (size_t t = 0; t < tris.size(); ++t) {
      V3 n = V3::normalize(V3::cross(tris[t][1] - tris[t][0], tris[t][2] - tris[t][0]));
      // Each triangle takes nine floats, three corners with three components, so t * 9 is the
      // normal at its first corner. It must agree with the winding used above.
      V3 stored{mesh->nrm[t * 9], mesh->nrm[t * 9 + 1], mesh->nrm[t * 9 + 2]};
      EXPECT_NEAR(V3::dist(n, stored), 0, 1e-6) << "face normal of triangle " << t;
    }
    EXPECT_NEAR(mesh->min[2], -0.025, 1e-7);
    EXPECT_NEAR(mesh->max[2], 0.025, 1e-7);
  }
  SceneObject o = pyramid(4);
  auto first = PYRAMID.frameMesh(o);
  // The same pointer comes back as long as the shape is unchanged, so an unedited object is not
  // rebuilt.
  EXPECT_EQ(PYRAMID.frameMesh(o), first);
  o.size.z = 0.08;
  auto taller = PYRAMID.frameMesh(o);
  EXPECT_NE(taller, first);
  o.sides = 5;
  EXPECT_NE(PYRAMID.frameMesh(o), taller);
}

TEST(Pyramid, MenuAsksForTheNumberOfSides) {
  // The engine is given a pointer to the dialogs, so they are declared first and outlive it.
  ScriptedDialogs dialogs;
  Engine e({.dialogs = &dialogs});
  int scenes = 0;
  auto sub = e.bus.on(ev::scene, [&] { ++scenes; });
  SceneObject o = pyramid(std::nullopt);
  auto items = PYRAMID.menu(o, e);
  ASSERT_EQ(items.size(), 2u);
  EXPECT_EQ(items[0].label, "Pyramid");
  EXPECT_TRUE(items[0].heading);
  EXPECT_EQ(items[1].label, "Sides… (4)");

  // The answer 6.4 is rounded to 6 sides. The question offers the current 4, although the record
  // itself has no number set.
  dialogs.scriptNumber(6.4);
  items[1].run();
  ASSERT_EQ(dialogs.questions().size(), 1u);
  EXPECT_EQ(dialogs.questions()[0].title, "Pyramid sides");
  EXPECT_EQ(dialogs.questions()[0].number, 4);
  EXPECT_EQ(Pyramid::sideCount(o), 6);
  EXPECT_EQ(scenes, 1);
  // The count is written into the label when the menu is built, so the menu has to be asked for
  // again to show 6.
  EXPECT_EQ(PYRAMID.menu(o, e)[1].label, "Sides… (6)");

  // Cancelling leaves the count alone and sends no scene event, so the total stays at one.
  dialogs.scriptCancel();
  items[1].run();
  EXPECT_EQ(Pyramid::sideCount(o), 6);
  EXPECT_EQ(scenes, 1);
}

}  // namespace
}  // namespace vantor
