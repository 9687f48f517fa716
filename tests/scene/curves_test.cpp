// Curve sampling: every kind's points, the circle through three points, Catmull-Rom, resampling by
// arc length, the signed area, and curve records as a station file may bring them.
#include "engine/scene/curves.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>
#include <optional>

#include "engine/core/pose.h"

namespace vantor {
namespace {

using Model::pts2;
constexpr double PI = std::numbers::pi;

// Straight-line distance in the units of the points. The default curves here run to a few
// centimetres (±0.05), so the 1e-12 tolerances below leave room for rounding alone.
double dist(V2 a, V2 b) { return std::hypot(a.x - b.x, a.y - b.y); }

// The smallest distance from p to the polyline.
double polylineDist(const std::vector<V2>& pts, V2 p) {
  // With fewer than two points there is no segment to measure and the result stays infinite, so a
  // check for a small distance fails instead of passing on an empty curve.
  double best = INFINITY;
  for (size_t i = 0; i + 1 < pts.size(); ++i) {
    V2 a = pts[i], b = pts[i + 1];
    double dx = b.x - a.x, dy = b.y - a.y, l2 = dx * dx + dy * dy;
    // t is the foot of the perpendicular as a fraction of the segment, clamped so that a point
    // beyond an end is measured to that end. A zero-length segment takes t = 0, which avoids 0 / 0
    // and measures to a.
    double t = l2 > 0 ? std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dy) / l2, 0.0, 1.0) : 0;
    best = std::min(best, dist(p, {a.x + t * dx, a.y + t * dy}));
  }
  return best;
}

TEST(Curves, ArcsThroughThreePointsBendTowardTheirMiddlePoint) {
  // Centre (0, c) of the circle through (±0.05, 0) and (0, m): c = (m² - 0.05²) / 2m.
  for (double m : {0.035, -0.035}) {
    // The default arc's outer points sit at (±0.05, 0), so moving the middle point alone sets the
    // bend. For m = 0.035, c is about -0.0182 and r about 0.0532; for m = -0.035 the picture is
    // mirrored.
    Curve arc = curveDefaults("arc");
    arc.pts[1] = {0, m};
    double c = (m * m - 0.05 * 0.05) / (2 * m), r = std::fabs(m - c);
    auto pts = pts2(arc);
    ASSERT_GE(pts.size(), 9u);
    EXPECT_EQ(pts.front(), arc.pts[0]);
    EXPECT_EQ(pts.back(), arc.pts[2]);
    for (V2 p : pts) {
      EXPECT_NEAR(dist(p, {0, c}), r, 1e-12);
      // The product is positive when y and m share a sign, so one check serves both bends. The
      // slack is for the two end points, where y is zero up to rounding.
      EXPECT_GE(p.y * m, -1e-15) << "every point lies on the middle point's side";
    }
    // The middle point need not be a sample, so it may lie off the polyline by the gap between a
    // chord and its arc, r(1 - cos(half the step)). PI / size is half the step of a full circle
    // with that many points, a generous bound for this arc of about 140°.
    EXPECT_LT(polylineDist(pts, {0, m}), r * (1 - std::cos(PI / pts.size())) + 1e-12);
  }
}

TEST(Curves, Circle3SweepsThroughTheMiddlePoint) {
  struct Case {
    V2 a, b, c;
    // Signed angle from a to c by way of b, positive when counter-clockwise. In the third case the
    // short way from (1, 0) to (0, -1) is -90°, but it misses (-1, 0), so the sweep must be +270°.
    double sweep;
  } cases[] = {
      {{1, 0}, {0, 1}, {-1, 0}, PI},                                   // counter-clockwise half
      {{1, 0}, {0, -1}, {-1, 0}, -PI},                                 // clockwise half
      {{1, 0}, {-1, 0}, {0, -1}, 1.5 * PI},                            // three quarters the long way
      {{1, 0}, {std::cos(0.1), std::sin(0.1)}, {0, 1}, PI / 2},         // quarter
  };
  for (const Case& k : cases) {
    auto arc = Model::circle3(k.a, k.b, k.c);
    ASSERT_TRUE(arc);
    EXPECT_NEAR(arc->c.x, 0, 1e-12);
    EXPECT_NEAR(arc->c.y, 0, 1e-12);
    EXPECT_NEAR(arc->r, 1, 1e-12);
    EXPECT_NEAR(arc->sweep, k.sweep, 1e-12);
  }
  // Points on one line, or all in one place, have no finite circle, and the result is empty.
  // Callers must test it before reading the centre.
  EXPECT_FALSE(Model::circle3({0, 0}, {1, 1}, {2, 2}));
  EXPECT_FALSE(Model::circle3({1, 1}, {1, 1}, {1, 1}));
  Curve flat{.kind = "arc", .pts = {{0, 0}, {1, 0}, {3, 0}}};
  EXPECT_EQ(pts2(flat), flat.pts) << "collinear points are drawn as the three points joined";
}

TEST(Curves, PolygonCornersAreRoundedSidesFromPlusY) {
  struct Case {
    // A double, because a record can hold a fraction: 5.5 gives 6 corners. The count is held
    // between 3 and 64, so 1 and 2.4 give a triangle and 200 gives 64.
    double sides;
    size_t corners;
  } cases[] = {{2.4, 3}, {3, 3}, {5.5, 6}, {6, 6}, {1, 3}, {200, 64}};
  for (const Case& k : cases) {
    Curve c = curveDefaults("polygon");
    c.sides = k.sides;
    auto pts = pts2(c);
    ASSERT_EQ(pts.size(), k.corners) << k.sides;
    EXPECT_NEAR(pts[0].x, 0, 1e-15);
    EXPECT_NEAR(pts[0].y, c.r, 1e-15);
    // Chord of a regular polygon, 2r sin(π / n); for six corners it equals the radius.
    double side = 2 * c.r * std::sin(PI / double(k.corners));
    for (size_t i = 0; i < pts.size(); ++i) {
      EXPECT_NEAR(std::hypot(pts[i].x, pts[i].y), c.r, 1e-15);
      // The modulo brings in the closing side from the last corner to the first, which the points
      // do not repeat.
      EXPECT_NEAR(dist(pts[i], pts[(i + 1) % pts.size()]), side, 1e-15) << "regular";
    }
    EXPECT_GT(Model::area(pts), 0) << "counter-clockwise";
  }
}

TEST(Curves, EllipticalArcSweepsForwardFromStartToEnd) {
  struct Case {
    // The sweep is a1 - a0 brought into one forward turn: 60° - 300° = -240° becomes 120°, and 9π
    // becomes π. Equal angles mean a full turn, not an empty arc.
    double a0, a1, sweep;
  } cases[] = {{rad(300), rad(60), rad(120)}, {0, PI, PI}, {1, 1, 2 * PI}, {rad(90), rad(-90), PI}, {0, 9 * PI, PI}};
  for (const Case& k : cases) {
    Curve c = curveDefaults("earc");
    c.a0 = k.a0, c.a1 = k.a1;
    auto pts = pts2(c);
    // Steps are shared out at 96 a turn with at least 8, so 120° gets 32. Both ends are included,
    // hence m + 1 points.
    size_t m = size_t(std::max(8L, std::lround(96 * k.sweep / (2 * PI))));
    ASSERT_EQ(pts.size(), m + 1);
    for (size_t i = 0; i < pts.size(); ++i) {
      double a = k.a0 + k.sweep * double(i) / double(m);
      EXPECT_NEAR(pts[i].x, c.rx * std::cos(a), 1e-12);
      EXPECT_NEAR(pts[i].y, c.ry * std::sin(a), 1e-12);
    }
  }
  Curve c = curveDefaults("earc");
  c.a0 = rad(300), c.a1 = rad(60);
  auto pts = pts2(c);
  for (V2 p : pts) EXPECT_GT(p.x, 0) << "300° to 60° passes through 0°, not 180°";
  // The middle of 33 points is number 16, halfway through the 120° sweep: 300° + 60° = 360°, where
  // x is the full half-axis.
  EXPECT_NEAR(pts[pts.size() / 2].x, c.rx, 1e-12);
}

TEST(Curves, SimpleKindsGiveTheirCornersOrDensePoints) {
  Curve rect = curveDefaults("rect");
  // The corners run counter-clockwise from the lower left, and the first is not repeated at the
  // end.
  EXPECT_EQ(pts2(rect), (std::vector<V2>{{-0.05, -0.03}, {0.05, -0.03}, {0.05, 0.03}, {-0.05, 0.03}}));
  Curve poly = curveDefaults("polyline");
  EXPECT_EQ(pts2(poly), poly.pts);
  auto circle = pts2(curveDefaults("circle"), 40);
  ASSERT_EQ(circle.size(), 40u);
  for (V2 p : circle) EXPECT_NEAR(std::hypot(p.x, p.y), 0.04, 1e-15);
  auto ellipse = pts2(curveDefaults("ellipse"));
  ASSERT_EQ(ellipse.size(), 96u);
  for (V2 p : ellipse) EXPECT_NEAR(p.x * p.x / (0.06 * 0.06) + p.y * p.y / (0.035 * 0.035), 1, 1e-12);
}

TEST(Curves, SplinesPassTheirPointsAndWrapWhenClosed) {
  Curve s = curveDefaults("spline");
  auto open = pts2(s);
  int per = 24;  // round(96 / 4)
  // Four points make three open segments of 24 steps plus the final point, 73 in all. Closing adds
  // a fourth segment back to the start and drops the repeated point, giving 96.
  ASSERT_EQ(open.size(), size_t(3 * per + 1));
  for (size_t i = 0; i < s.pts.size(); ++i) EXPECT_EQ(open[i * size_t(per)], s.pts[i]);
  s.closed = true;
  auto closed = pts2(s);
  ASSERT_EQ(closed.size(), size_t(4 * per));
  for (size_t i = 0; i < s.pts.size(); ++i) EXPECT_EQ(closed[i * size_t(per)], s.pts[i]);
  // Catmull-Rom reproduces points spaced evenly on a line exactly.
  std::vector<V2> line{{0, 0}, {1, 2}, {2, 4}, {3, 6}};
  auto sampled = Model::catmull(line, false, 5);
  for (size_t i = 0; i < sampled.size(); ++i) {
    EXPECT_NEAR(sampled[i].y, 2 * sampled[i].x, 1e-12);
    // Samples 5 to 10 cover the segment from x = 1 to x = 2, five steps of 0.2. It alone has a
    // given neighbour on both sides; the end segments stay on the line, but their spacing is not
    // checked.
    if (i > 5 && i <= 10) {
      EXPECT_NEAR(sampled[i].x - sampled[i - 1].x, 0.2, 1e-12) << "uniform inside the middle segment " << i;
    }
  }
}

TEST(Curves, ResampleSpacesPointsEvenlyByArcLength) {
  std::vector<V2> square{{0, 0}, {1, 0}, {1, 1}, {0, 1}};
  // The perimeter is 4, so eight points lie 0.5 apart; the closing side counts towards the length
  // and the start is not repeated.
  auto loop = Model::resample(square, true, 8);
  ASSERT_EQ(loop.size(), 8u);
  for (size_t i = 0; i < 8; ++i) {
    V2 expect = std::array<V2, 8>{{{0, 0}, {0.5, 0}, {1, 0}, {1, 0.5}, {1, 1}, {0.5, 1}, {0, 1}, {0, 0.5}}}[i];
    EXPECT_NEAR(loop[i].x, expect.x, 1e-12);
    EXPECT_NEAR(loop[i].y, expect.y, 1e-12);
  }
  std::vector<V2> path{{0, 0}, {3, 0}, {3, 1}};
  // An open path keeps both ends, so five points make four steps. The length is 4, each step is 1,
  // and point 3 falls exactly on the corner (3, 0).
  auto open = Model::resample(path, false, 5);
  ASSERT_EQ(open.size(), 5u);
  EXPECT_EQ(open.front(), path.front());
  EXPECT_EQ(open.back(), path.back());
  EXPECT_NEAR(open[1].x, 1, 1e-12);
  EXPECT_NEAR(open[3].x, 3, 1e-12);
  EXPECT_NEAR(open[3].y, 0, 1e-12);
}

TEST(Curves, SignedAreaFollowsTheWinding) {
  std::vector<V2> ccw{{0, 0}, {2, 0}, {2, 1}, {0, 1}};
  EXPECT_DOUBLE_EQ(Model::area(ccw), 2);
  std::vector<V2> cw(ccw.rbegin(), ccw.rend());
  EXPECT_DOUBLE_EQ(Model::area(cw), -2);
  // An inscribed polygon is smaller than its circle. With 720 points the shortfall is about 6e-8,
  // well inside the tolerance; with the default 96 it would be about 4e-6 and fail.
  auto circle = pts2(curveDefaults("circle"), 720);
  EXPECT_NEAR(Model::area(circle), PI * 0.04 * 0.04, 1e-6);
}

// Curve records as they may come from a station file: nothing crashes, nothing non-finite comes out.
TEST(Curves, DegenerateRecordsGiveFiniteSensiblePoints) {
  const double NaN = std::numeric_limits<double>::quiet_NaN(), INF = std::numeric_limits<double>::infinity();
  struct Case {
    const char* what;
    Curve c;
    // Left empty for the huge angles, where the remainder after whole turns is only rounding and
    // no count can be foretold. The fixed ones follow from the steps: three spline points give 96
    // / 3 = 32 steps on each of two segments, and an infinite angle gives a full turn of 97
    // points.
    std::optional<size_t> count;  // expected number of points, when it is fixed
  } cases[] = {
      {"empty polyline", {.kind = "polyline", .pts = {}}, 0},
      {"empty spline", {.kind = "spline", .pts = {}, .closed = true}, 0},
      {"one spline point", {.kind = "spline", .pts = {{1, 2}}}, 1},
      {"repeated spline points", {.kind = "spline", .pts = {{1, 1}, {1, 1}, {1, 1}}}, 2 * 32 + 1},
      {"NaN points dropped", {.kind = "polyline", .pts = {{0, 0}, {NaN, 1}, {1, INF}, {2, 2}}}, 2},
      {"arc with two points", {.kind = "arc", .pts = {{0, 0}, {1, 0}}}, 2},
      {"arc with repeated points", {.kind = "arc", .pts = {{1, 1}, {1, 1}, {1, 1}}}, 3},
      {"arc with a NaN point", {.kind = "arc", .pts = {{0, 0}, {NaN, 0}, {1, 0}}}, 2},
      {"NaN radius circle", {.kind = "circle", .pts = {}, .r = NaN}, 96},
      {"NaN polygon sides", {.kind = "polygon", .pts = {}, .r = 1, .sides = NaN}, 3},
      {"huge polygon sides", {.kind = "polygon", .pts = {}, .r = 1, .sides = 1e12}, 64},
      {"infinite earc angle", {.kind = "earc", .pts = {}, .rx = 1, .ry = 1, .a0 = 0, .a1 = INF}, 97},
      {"huge earc angles", {.kind = "earc", .pts = {}, .rx = 1, .ry = 1, .a0 = -1e300, .a1 = 1e300}, std::nullopt},
      {"NaN rect", {.kind = "rect", .pts = {}, .w = NaN, .l = 1}, 4},
      {"unknown kind", {.kind = "blob", .pts = {{0, 0}}}, 0},
  };
  for (const Case& k : cases) {
    auto pts = pts2(k.c);
    // This tests whether a count was given, not its value, so an expected count of 0 is still
    // checked.
    if (k.count) {
      EXPECT_EQ(pts.size(), *k.count) << k.what;
    }
    for (V2 p : pts) EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y)) << k.what;
    for (bool closed : {false, true})
      for (V2 p : Model::resample(pts, closed, 7)) EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y)) << k.what;
  }
  // With no length to divide, the requested number of points still comes back, all at the same
  // place.
  EXPECT_EQ(Model::resample(std::vector<V2>{{1, 1}, {1, 1}}, true, 3), (std::vector<V2>(3, V2{1, 1})));
  EXPECT_TRUE(Model::resample(std::vector<V2>{}, false, 3).empty());
  EXPECT_TRUE(Model::resample(std::vector<V2>{{0, 0}, {1, 0}}, false, 0).empty());
}

}  // namespace
}  // namespace vantor
