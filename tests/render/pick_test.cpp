// Ray tests of the view against closed forms, and the scene-object pick with its sensor rule.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/render/pick.h"
#include "engine/scene/scene_objects.h"
#include "support/view_rig.h"

namespace vantor {
namespace {

TEST(PickRay, TriangleSphereAndBoxAgainstClosedForms) {
  const V3 a{0, 0, 0}, b{1, 0, 0}, c{0, 1, 0};
  // Straight down onto the triangle from z = 2: t = 2 inside, nothing outside or behind.
  EXPECT_NEAR(*Pick::rayTri({0.2, 0.2, 2}, {0, 0, -1}, a, b, c), 2, 1e-12);
  EXPECT_FALSE(Pick::rayTri({0.6, 0.6, 2}, {0, 0, -1}, a, b, c));  // u + v > 1
  EXPECT_FALSE(Pick::rayTri({-0.1, 0.2, 2}, {0, 0, -1}, a, b, c));
  EXPECT_FALSE(Pick::rayTri({0.2, 0.2, -2}, {0, 0, -1}, a, b, c));  // behind the origin
  EXPECT_FALSE(Pick::rayTri({0.2, 0.2, 2}, {1, 0, 0}, a, b, c));    // parallel

  // Sphere of radius 0.5 at (3, 0, 0) from the origin along x: the near root 2.5; inside: 0.
  EXPECT_NEAR(*Pick::raySphere({0, 0, 0}, {1, 0, 0}, {3, 0, 0}, 0.5), 2.5, 1e-12);
  EXPECT_EQ(*Pick::raySphere({3.1, 0, 0}, {1, 0, 0}, {3, 0, 0}, 0.5), 0);
  EXPECT_FALSE(Pick::raySphere({0, 0.6, 0}, {1, 0, 0}, {3, 0, 0}, 0.5));
  EXPECT_FALSE(Pick::raySphere({4, 0, 0}, {1, 0, 0}, {3, 0, 0}, 0.5));

  // Box of half extents (1, 2, 3): entering the x slab at 4 from x = 5; a ray along an axis misses
  // outside the other slabs and hits inside them.
  const V3 h{1, 2, 3};
  EXPECT_NEAR(*Pick::rayBox({5, 0, 0}, {-1, 0, 0}, h), 4, 1e-12);
  EXPECT_NEAR(*Pick::rayBox({5, 1.9, -2.9}, {-1, 0, 0}, h), 4, 1e-12);
  EXPECT_FALSE(Pick::rayBox({5, 2.1, 0}, {-1, 0, 0}, h));
  EXPECT_EQ(*Pick::rayBox({0.5, 0, 0}, {0, 1, 0}, h), 0);
  EXPECT_FALSE(Pick::rayBox({5, 0, 0}, {1, 0, 0}, h));
  // A diagonal ray: the slabs overlap from t = 4 to t = 6 along x = y.
  const V3 d = V3::normalize({-1, -1, 0});
  EXPECT_NEAR(*Pick::rayBox({5, 5, 0}, d, {1, 1, 1}), 4 * std::sqrt(2.0), 1e-9);
}

TEST(PickObject, NearestWinsAndASensorCountsOnlyWhenNothingElseIsHit) {
  test::ViewRig rig;
  SceneObjs& objs = rig.e.sceneObjs;
  AddOptions sensorAt;
  sensorAt.xyz = V3{1, 0, 0.1};
  sensorAt.size = V3{0.4, 0.4, 0.4};
  SceneObject& sensor = objs.add("sensor", sensorAt);
  AddOptions partAt;
  partAt.xyz = V3{1, 0, 0.1};
  partAt.size = V3{0.05, 0.05, 0.05};
  SceneObject& part = objs.add("box", partAt);
  AddOptions ballAt;
  ballAt.xyz = V3{1, 1, 0.1};
  ballAt.size = V3{0.2, 0.2, 0.2};
  SceneObject& ball = objs.add("sphere", ballAt);

  // Through the sensor and the part inside it: the part, at its face 0.025 before its centre.
  auto hit = Pick::object({{3, 0, 0.1}, {-1, 0, 0}}, objs);
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->obj, &part);
  EXPECT_NEAR(hit->t, 2 - 0.025, 1e-6);
  // Through the sensor beside the part: the sensor.
  hit = Pick::object({{3, 0.15, 0.1}, {-1, 0, 0}}, objs);
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->obj, &sensor);
  // The sphere is a sphere, not its box: its box corner misses.
  EXPECT_FALSE(Pick::object({{3, 1.09, 0.19}, {-1, 0, 0}}, objs));
  hit = Pick::object({{3, 1, 0.1}, {-1, 0, 0}}, objs);
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->obj, &ball);
  EXPECT_NEAR(hit->t, 1.9, 1e-6);
}

TEST(PickObject, ATurnedObjectIsTestedInItsOwnFrame) {
  test::ViewRig rig;
  AddOptions at;
  at.xyz = V3{0, 0, 0};
  at.size = V3{1, 0.1, 0.1};  // a long bar along its own x
  at.rpy = V3{0, 0, std::numbers::pi / 2};  // turned onto world y
  SceneObject& bar = rig.e.sceneObjs.add("box", at);
  EXPECT_TRUE(Pick::object({{0.3, 0.45, 5}, {0, 0, -1}}, rig.e.sceneObjs) == std::nullopt);
  auto hit = Pick::object({{0.02, 0.45, 5}, {0, 0, -1}}, rig.e.sceneObjs);
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->obj, &bar);
  EXPECT_NEAR(hit->t, 4.95, 1e-6);
}

}  // namespace
}  // namespace vantor
