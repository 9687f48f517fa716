// What AutoPath traces on each kind, the curved fixture's top and groove, and curves in the world.
#include "engine/scene/path_source.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "engine/scene/curves.h"
#include "engine/scene/extrude.h"
#include "engine/scene/wave_fixture.h"
#include "support/math_expect.h"

namespace vantor {
namespace {

using test::v3Near;

// Follows the paths traced on each kind of object, from flat tops to the curved fixture. A path
// source is a list of points, with normals where the surface needs them, in the object's own
// frame, plus a name and whether it closes. The requested number of points applies to smooth
// outlines, while shapes with sharp corners return just those corners. Carrying a curve into the
// world is a separate step, with its own convention for closing.
TEST(PathSource, BoxTopCornersAndCylinderRim) {
  SceneObject box = newSceneObject("box", 1);
  box.size = {0.1, 0.06, 0.04};
  // The 50 points asked for are ignored, as the four corners already describe the path exactly.
  // They run anticlockwise seen from above and are centred on zero, so the box's position is not
  // applied.
  auto s = Model::pathSource(box, 50);
  ASSERT_TRUE(s);
  EXPECT_EQ(s->name, "top edges");
  EXPECT_TRUE(s->closed);
  ASSERT_EQ(s->pts.size(), 4u);
  EXPECT_EQ(s->pts[0], (V3{-0.05, -0.03, 0.02}));
  EXPECT_EQ(s->pts[1], (V3{0.05, -0.03, 0.02}));
  EXPECT_EQ(s->pts[2], (V3{0.05, 0.03, 0.02}));
  EXPECT_EQ(s->pts[3], (V3{-0.05, 0.03, 0.02}));
  for (const V3& n : s->normals) EXPECT_EQ(n, (V3{0, 0, 1}));

  SceneObject cyl = newSceneObject("cylinder", 2);
  s = Model::pathSource(cyl, 36);
  ASSERT_TRUE(s);
  EXPECT_EQ(s->name, "top edge");
  ASSERT_EQ(s->pts.size(), 36u);
  for (size_t i = 0; i < s->pts.size(); ++i) {
    const V3& p = s->pts[i];
    EXPECT_NEAR(std::hypot(p.x, p.y), 0.02, 1e-15);
    EXPECT_DOUBLE_EQ(p.z, 0.04);
    // Evenly spaced points on a circle are 2r·sin(pi/n) apart. The index wraps round because a
    // closed source does not repeat its first point: 36 points make 36 chords.
    EXPECT_NEAR(V3::dist(p, s->pts[(i + 1) % 36]), 2 * 0.02 * std::sin(std::numbers::pi / 36), 1e-15);
  }
  // Kinds without a traceable top give an empty optional and no error.
  EXPECT_FALSE(Model::pathSource(newSceneObject("sphere", 3), 10));
  EXPECT_FALSE(Model::pathSource(newSceneObject("pyramid", 4), 10));
}

TEST(PathSource, CurvesTraceCornersOrEvenlySpacedPoints) {
  SceneObject c = newSceneObject("curve", 1);
  c.curve = curveDefaults("polygon");
  auto s = Model::pathSource(c, 100);
  ASSERT_TRUE(s);
  EXPECT_EQ(s->pts.size(), 6u) << "exact corners";
  EXPECT_EQ(s->name, "polygon");
  EXPECT_TRUE(s->closed);

  c.curve = curveDefaults("earc");
  s = Model::pathSource(c, 25);
  ASSERT_TRUE(s);
  EXPECT_EQ(s->name, "elliptical arc");
  EXPECT_FALSE(s->closed);
  ASSERT_EQ(s->pts.size(), 25u);
  // On an open curve both ends are among the 25 points, so they span 24 steps.
  EXPECT_NEAR(s->pts.front().x, 0.06, 1e-15);
  EXPECT_NEAR(s->pts.back().x, -0.06, 1e-15);
  for (const V3& p : s->pts) {
    EXPECT_NEAR(p.x * p.x / 0.0036 + p.y * p.y / (0.035 * 0.035), 1, 2e-3) << "on the ellipse";
    EXPECT_EQ(p.z, 0);
  }
  double step = V3::dist(s->pts[0], s->pts[1]);
  // Spacing is even along the arc. Stepping the ellipse's angle evenly would fail here, with steps
  // near the ends only about 0.035 / 0.06 of those at the top. The 1% allowance is there because
  // equal arcs have slightly different chords where the bend changes.
  for (size_t i = 1; i + 1 < s->pts.size(); ++i) EXPECT_NEAR(V3::dist(s->pts[i], s->pts[i + 1]), step, 1e-2 * step) << "chords of equal arcs";
}

TEST(PathSource, ExtrusionTopOutline) {
  SceneObject c = newSceneObject("curve", 1);
  c.curve = curveDefaults("circle");
  SceneObject round = *Model::extrude(c, 0.02, false, 2);
  auto s = Model::pathSource(round, 30);
  ASSERT_TRUE(s);
  EXPECT_EQ(s->name, "top outline");
  ASSERT_EQ(s->pts.size(), 30u);
  // The top is at the full height and not half of it, because an extrusion is measured from its
  // base.
  for (const V3& p : s->pts) EXPECT_DOUBLE_EQ(p.z, 0.02);
  c.curve = curveDefaults("rect");
  s = Model::pathSource(*Model::extrude(c, 0.01, false, 3), 30);
  EXPECT_EQ(s->pts.size(), 4u) << "a sharp profile keeps its corners";
}

TEST(WaveFixture, TopFallsInTwoSCurves) {
  SceneObject w = newSceneObject("wave", 1);
  double L = w.size.x, H = w.size.z;
  // Turns a fraction t of the length into the fixture's x, which is zero in the middle.
  auto xAt = [L](double t) { return -L / 2 + t * L; };
  // Plateaus at H, 0.45 H and 0.2 H above the bottom; halfway through the first S-curve the
  // smootherstep is one half.
  EXPECT_NEAR(WaveFixture::zTop(w, xAt(0.0)), H / 2, 1e-15);
  // Heights are measured from the fixture's centre, hence the - H / 2. With H = 0.06 the middle
  // plateau is at 0.027 - 0.03 = -0.003.
  EXPECT_NEAR(WaveFixture::zTop(w, xAt(0.5)), 0.45 * H - H / 2, 1e-15);
  EXPECT_NEAR(WaveFixture::zTop(w, xAt(1.0)), 0.2 * H - H / 2, 1e-15);
  // Halfway between the plateaus at 1 and 0.45 is 0.725, which is 1 - 0.55 / 2.
  EXPECT_NEAR(WaveFixture::zTop(w, xAt(0.08 + 0.17)), (1 - 0.55 / 2) * H - H / 2, 1e-15);
  EXPECT_NEAR(WaveFixture::zTop(w, xAt(-1)), H / 2, 1e-15) << "clamped to the length";
  for (double t = 0.01; t < 1; t += 0.0123) {
    double x = xAt(t), e = 1e-7;
    // The slope is compared with a central difference of the height itself, so the two formulas
    // cannot drift apart. The loop keeps t inside the ends, where clamping would spoil the
    // difference.
    double fd = (WaveFixture::zTop(w, x + e) - WaveFixture::zTop(w, x - e)) / (2 * e);
    EXPECT_NEAR(WaveFixture::slope(w, x), fd, 1e-6) << t;
    EXPECT_TRUE(v3Near(WaveFixture::normal(w, x), V3::normalize({-fd, 0, 1}), 1e-6));
  }
}

TEST(WaveFixture, GrooveIsAnEvenClosedOutlineOnTheTop) {
  SceneObject w = newSceneObject("wave", 1);
  auto s = Model::pathSource(w, 160);
  ASSERT_TRUE(s);
  EXPECT_EQ(s->name, "groove");
  EXPECT_TRUE(s->closed);
  ASSERT_EQ(s->pts.size(), 160u);
  ASSERT_EQ(s->normals.size(), 160u);
  double len = 0;
  // Measures the whole ring, including the step from the last point to the first, so that each gap
  // can be compared with the mean.
  for (size_t i = 0; i < 160; ++i) len += V3::dist(s->pts[i], s->pts[(i + 1) % 160]);
  for (size_t i = 0; i < 160; ++i) {
    const V3& p = s->pts[i];
    // The points must sit exactly on the surface, so the height is checked against zTop at the
    // same x.
    EXPECT_DOUBLE_EQ(p.z, WaveFixture::zTop(w, p.x));
    EXPECT_TRUE(v3Near(s->normals[i], WaveFixture::normal(w, p.x), 1e-15));
    EXPECT_LT(std::fabs(p.x), 0.5 * w.size.x - 0.07 * w.size.x + 1e-12) << "inside the end margins";
    EXPECT_LT(std::fabs(p.y), 0.5 * w.size.y - 0.16 * w.size.y + 1e-12) << "inside the side margins";
    EXPECT_NEAR(V3::dist(p, s->pts[(i + 1) % 160]), len / 160, 0.05 * len / 160) << i;
  }
  // The groove narrows at its waist, just past the middle.
  auto width = [&](double x) {
    // Gives the half-width of the groove near x, as the largest |y| among points within 4 mm. The
    // waist is looked for at 0.52 × 0.18 - 0.09 = 0.0036.
    double w0 = 0;
    for (const V3& p : s->pts)
      if (std::fabs(p.x - x) < 0.004) w0 = std::max(w0, std::fabs(p.y));
    return w0;
  };
  EXPECT_LT(width(0.52 * w.size.x - w.size.x / 2), width(-0.03));
}

TEST(WorldCurve, CarriesTheCurveThroughItsPose) {
  SceneObject c = newSceneObject("curve", 1);
  c.curve = curveDefaults("circle");
  c.xyz = {0.5, -0.2, 0.1};
  c.rpy = {std::numbers::pi / 2, 0, 0};  // the plane stands up: local y becomes world z
  auto pts = Model::worldCurve(c);
  // Unlike a path source, a closed curve in the world repeats its first point: 120 steps need 121
  // points.
  ASSERT_EQ(pts.size(), 121u);
  EXPECT_EQ(pts.front(), pts.back()) << "closed curves end where they begin";
  for (const V3& p : pts) {
    EXPECT_NEAR(p.y, -0.2, 1e-6);
    EXPECT_NEAR(std::hypot(p.x - 0.5, p.z - 0.1), 0.04, 1e-6);
  }
  c.curve = curveDefaults("line");
  pts = Model::worldCurve(c);
  ASSERT_EQ(pts.size(), 2u);
  // The quarter turn is about x, so a line along local x keeps its direction and only shifts by
  // the origin.
  EXPECT_TRUE(v3Near(pts[1], {0.55, -0.2, 0.1}, 1e-6));
}

}  // namespace
}  // namespace vantor
