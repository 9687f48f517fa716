// Ray tests of the view against closed forms, and the scene-object pick with its sensor rule.
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "engine/core/queue_executor.h"
#include "engine/render/pick.h"
#include "engine/robot/robot_load.h"
#include "engine/scene/scene_objects.h"
#include "support/ctl_robots.h"
#include "support/robot_load_support.h"
#include "support/urdf_builders.h"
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

// A base box 0.2 m wide centred at z = 0.1 and, on a joint at z = 0.2 turned by q, an arm whose
// cylinder (radius 0.05, length 0.4) lies along the arm's x from 0.1 to 0.5.
std::unique_ptr<RobotInstance> boxArm() {
  const std::string body =
      test::linkXml("base", "<visual><origin xyz=\"0 0 0.1\"/><geometry><box size=\"0.2 0.2 0.2\"/></geometry></visual>") +
      test::linkXml("arm", "<visual><origin xyz=\"0.3 0 0\" rpy=\"0 1.5707963267948966 0\"/>"
                           "<geometry><cylinder radius=\"0.05\" length=\"0.4\"/></geometry></visual>") +
      test::jointXml("j", "revolute", "base", "arm",
                     "<origin xyz=\"0 0 0.2\"/><axis xyz=\"0 0 1\"/><limit lower=\"-3\" upper=\"3\" effort=\"1\" "
                     "velocity=\"1\"/>");
  auto files = std::make_shared<FileSet>();
  files->add("r.urdf", FileSet::Entry::text(test::robotXml(body)));
  QueueExecutor executor;
  RobotLoader loader(executor);
  return test::awaitRobot(executor, [&](RobotReady ready) {
    loader.buildFromFiles(files, "r.urdf", {}, nullptr, std::move(ready));
  });
}

TEST(PickLink, NearestVisualInItsPosedFrameAndHiddenLinksSkipped) {
  auto rb = boxArm();
  ASSERT_TRUE(rb);
  rb->q[0] = std::numbers::pi / 2;  // the arm now points along world +y
  const Fk fk = rb->fk();
  // From above onto the arm at y = 0.3: the cylinder's top at z = 0.25 (its box, radius 1 x length).
  auto hit = Pick::link({{0, 0.3, 2}, {0, 0, -1}}, *rb, fk);
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->link, "arm");
  EXPECT_NEAR(hit->t, 2 - 0.25, 1e-5);
  // Along the old direction of the arm there is nothing now; the base box is hit beside it.
  EXPECT_FALSE(Pick::link({{0.3, 0, 2}, {0, 0, -1}}, *rb, fk));
  hit = Pick::link({{0.05, 0.02, 2}, {0, 0, -1}}, *rb, fk);
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->link, "base");
  EXPECT_NEAR(hit->t, 1.8, 1e-5);
  // Through both from the side: the nearer wins; hidden, the arm is passed through.
  hit = Pick::link({{0, 2, 0.15}, {0, -1, 0}}, *rb, fk);
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->link, "base");
  hit = Pick::link({{0, 2, 0.2}, {0, -1, 0}}, *rb, fk);
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->link, "arm");
  EXPECT_NEAR(hit->t, 2 - 0.5, 1e-5);
  rb->hidden.insert("arm");
  hit = Pick::link({{0, 2, 0.2}, {0, -1, 0}}, *rb, fk);
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->link, "base");
  EXPECT_NEAR(hit->t, 1.9, 1e-5);
}

// The nearest triangle of every mesh visual with its corners carried into the world, the other way
// round from the picker, which carries the ray into each visual's frame and skips by bounding box.
std::optional<double> bruteForce(const CameraRay& ray, const RobotInstance& rb, const Fk& fk) {
  std::optional<double> best;
  for (const auto& [link, list] : rb.visuals) {
    const M4& L = fk.L[rb.kin->li.at(link)];
    for (const VisualEntry& v : list) {
      if (!v.mesh) continue;
      const M4 m = L * v.local;
      const float* p = v.mesh->pos.data();
      for (size_t i = 0; i < v.mesh->triangles(); ++i, p += 9) {
        auto t = Pick::rayTri(ray.origin, ray.dir, M4::transformPoint(m, {p[0], p[1], p[2]}),
                              M4::transformPoint(m, {p[3], p[4], p[5]}), M4::transformPoint(m, {p[6], p[7], p[8]}));
        if (t && (!best || *t < *best)) best = t;
      }
    }
  }
  return best;
}

TEST(PickLink, MeshHitsMatchEveryTriangleCarriedIntoTheWorld) {
  auto rb = test::loadMx58();
  ASSERT_TRUE(rb);
  const Fk fk = rb->fk();
  std::mt19937 rng(7);
  std::uniform_real_distribution<double> u(-1, 1);
  int hits = 0;
  for (int i = 0; i < 60; ++i) {
    // From 2 m away toward a point near the arm.
    const V3 aim{0.3 * u(rng), 0.3 * u(rng), 0.4 + 0.4 * u(rng)};
    const V3 from = aim + V3::normalize({u(rng), u(rng), u(rng)}) * 2;
    const CameraRay ray{from, V3::normalize(aim - from)};
    const auto got = Pick::link(ray, *rb, fk);
    const auto want = bruteForce(ray, *rb, fk);
    ASSERT_EQ(got.has_value(), want.has_value()) << i;
    if (!got) continue;
    ++hits;
    EXPECT_NEAR(got->t, *want, 1e-5) << i;
  }
  EXPECT_GT(hits, 10);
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
