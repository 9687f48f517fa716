// The orbit camera without GL: poles, animation, clamps, projections, rays.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "engine/render/camera.h"
#include "engine/render/render.h"

namespace vantor {
namespace {

constexpr double kPi = std::numbers::pi;

double maxDiff(const M4& a, const M4& b) {
  double d = 0;
  for (int i = 0; i < 16; ++i) d = std::max(d, std::abs(static_cast<double>(a[i]) - b[i]));
  return d;
}

V3 clipOf(const M4& m, const V3& p, double& w) {
  double c[4];
  for (int r = 0; r < 4; ++r) c[r] = m.at(r, 0) * p.x + m.at(r, 1) * p.y + m.at(r, 2) * p.z + m.at(r, 3);
  w = c[3];
  return {c[0], c[1], c[2]};
}

TEST(Camera, OverThePoleTheViewTurnsWithoutAJumpAndUpFollowsTheEye) {
  Clock clock;
  Camera cam(clock);
  cam.el = 80 * kPi / 180;
  cam.update(1.5);
  M4 prev = cam.view;
  // Elevation from 80° to 100° and on to the underside: the up vector is the eye's direction of
  // travel in elevation (the derivative of the eye direction), so small steps move the view a little.
  for (double el = 80; el <= 280; el += 0.5) {
    cam.el = el * kPi / 180;
    cam.update(1.5);
    const double h = 1e-6;
    Camera a = cam, b = cam;
    a.el -= h;
    b.el += h;
    V3 fd = V3::normalize(b.eyeNow() - a.eyeNow());
    EXPECT_NEAR(V3::dist(fd, cam.up()), 0, 1e-6) << el;
    EXPECT_LT(maxDiff(prev, cam.view), 0.05) << "jump at el " << el;
    prev = cam.view;
  }
  // The wrap into (-pi, pi] keeps the same eye.
  EXPECT_GT(cam.el, -kPi);
  EXPECT_LE(cam.el, kPi);
}

TEST(Camera, AnimationTakesTheShortWayWithSmoothstep) {
  Clock clock;
  clock.set(1000);
  Camera cam(clock);
  cam.az = 3.0;
  cam.radius = 2;
  cam.update(1);
  CameraGoal goal;
  goal.az = -3.0;
  goal.radius = 4.0;
  goal.target = V3{1, 0, 0};
  cam.animateTo(goal, 400);
  clock.set(1100);  // u = 0.25, smoothstep 0.15625
  cam.update(1);
  const double way = 2 * kPi - 6.0;  // 0.283 rad through ±pi
  EXPECT_NEAR(wrapAngle(cam.az - 3.0), 0.15625 * way, 1e-9);
  EXPECT_NEAR(cam.radius, 2 + 0.15625 * 2, 1e-9);
  EXPECT_NEAR(cam.target.x, 0.15625, 1e-9);
  EXPECT_NEAR(cam.target.z, 0.3 * (1 - 0.15625), 1e-9);
  EXPECT_TRUE(cam.animating());
  clock.set(1400);
  cam.update(1);
  EXPECT_NEAR(wrapAngle(cam.az - -3.0), 0, 1e-9);
  EXPECT_NEAR(cam.radius, 4, 1e-12);
  EXPECT_FALSE(cam.animating());
  // Values the goal leaves out stay; the default duration is 450 ms.
  CameraGoal up;
  up.el = 1.0;
  cam.animateTo(up);
  clock.set(1400 + 225);
  cam.update(1);
  EXPECT_NEAR(cam.el, 0.45 + 0.5 * 0.55, 1e-9);
  EXPECT_NEAR(cam.radius, 4, 1e-12);
  cam.cancelAnimation();
  clock.set(5000);
  cam.update(1);
  EXPECT_NEAR(cam.el, 0.45 + 0.5 * 0.55, 1e-9);
}

TEST(Camera, RadiusStaysWithinItsBounds) {
  Clock clock;
  Camera cam(clock);
  for (auto [given, kept] : {std::pair{0.001, Camera::MIN_R}, {0.03, 0.03}, {2.0, 2.0}, {1e4, Camera::MAX_R}}) {
    cam.radius = given;
    cam.update(1);
    EXPECT_DOUBLE_EQ(cam.radius, kept);
    EXPECT_NEAR(V3::dist(cam.eye, cam.target), kept, 1e-9 * kept);
  }
  cam.radius = 0.05;
  EXPECT_DOUBLE_EQ(cam.nearPlane(), 0.002);
  cam.radius = 10;
  EXPECT_DOUBLE_EQ(cam.nearPlane(), 0.1);
  EXPECT_DOUBLE_EQ(cam.farPlane(), 620);
}

TEST(Camera, OrthographicKeepsWhatIsRightNextToTheEye) {
  Clock clock;
  Camera cam(clock);
  cam.radius = 3;
  for (bool ortho : {false, true}) {
    cam.ortho = ortho;
    cam.update(1.6);
    // 1 mm in front of the eye and 1 m behind it.
    for (double d : {0.001, -1.0}) {
      double w = 0;
      V3 c = clipOf(cam.viewProj, cam.eye + d * cam.forward(), w);
      bool inside = w > 0 && std::abs(c.z) <= w;
      EXPECT_EQ(inside, ortho) << "ortho " << ortho << " at " << d;
    }
  }
  // The orthographic half height is radius * tan(fov / 2) at any depth.
  double w = 0;
  V3 top = clipOf(cam.viewProj, cam.target + cam.radius * std::tan(kPi / 8) * cam.up(), w);
  EXPECT_NEAR(top.y / w, 1, 1e-5);
}

TEST(Camera, RaysPassThroughWhatProjectPlacesAtThatPixel) {
  Clock clock;
  Camera cam(clock);
  cam.width = 800;
  cam.height = 500;
  cam.az = 0.7;
  cam.el = -0.3;
  cam.target = {0.2, -0.1, 0.4};
  const V3 points[] = {{0.5, 0.1, 0.2}, {-0.3, 0.4, 0.9}, {0.2, -0.1, 0.4}};
  for (bool ortho : {false, true}) {
    cam.ortho = ortho;
    cam.update(cam.width / cam.height);
    for (const V3& p : points) {
      ScreenPoint s = cam.project(p);
      ASSERT_GT(s.w, 0);
      CameraRay r = cam.ray(s.x, s.y);
      V3 rel = p - r.origin;
      double off = V3::len(rel - V3::dot(rel, r.dir) * r.dir);
      EXPECT_LT(off, 1e-4) << "ortho " << ortho;
      EXPECT_GT(V3::dot(rel, r.dir), 0);
      EXPECT_NEAR(V3::len(r.dir), 1, 1e-9);
    }
    // The target sits in the middle of the view.
    ScreenPoint c = cam.project(cam.target);
    EXPECT_NEAR(c.x, 400, 1e-3);
    EXPECT_NEAR(c.y, 250, 1e-3);
  }
  // Perspective rays start on the near plane and spread from the eye; orthographic ones are parallel.
  cam.ortho = false;
  cam.update(1.6);
  CameraRay r = cam.ray(10, 20);
  EXPECT_NEAR(V3::dot(r.origin - cam.eye, cam.forward()), cam.nearPlane(), 1e-4);
  cam.ortho = true;
  cam.update(1.6);
  EXPECT_NEAR(V3::dist(cam.ray(10, 20).dir, cam.ray(700, 450).dir), 0, 1e-6);
  // Behind the eye.
  cam.ortho = false;
  cam.update(1.6);
  EXPECT_LE(cam.project(cam.eye - cam.forward()).w, 0);
}

}  // namespace
}  // namespace vantor

namespace vantor {
namespace {

TEST(SurfaceSize, FollowsThePixelRatioCappedAtTwo) {
  struct Case {
    ViewSize view;
    int w, h;
  };
  for (const Case& c : {Case{{1440, 900, 1}, 1440, 900}, Case{{1440, 900, 1.5}, 2160, 1350},
                        Case{{1001, 701, 1.25}, 1251, 876}, Case{{800, 600, 3}, 1600, 1200}}) {
    SurfaceSize s = Render::surfaceSize(c.view);
    EXPECT_EQ(s.width, c.w);
    EXPECT_EQ(s.height, c.h);
  }
}

}  // namespace
}  // namespace vantor
