// Measuring: exact values against closed forms (a right angle between box edges, a circle of
// known diameter in a tilted plane, boxes a known gap apart), the minimum distance's cases, and
// the flow of a mode: the requests, the kept results, stopping and clearing.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/app/engine.h"
#include "engine/core/error.h"
#include "engine/core/mat4.h"
#include "engine/scene/measure.h"
#include "engine/scene/snap_features.h"

namespace vantor {
namespace {

// Checks measuring at two levels: the static calculations, which take points and return a result
// with a value and its texts, and the mode, which gathers clicks until a calculation can run. Both
// share the fixture's engine, which supplies the scene objects and units and receives the toasts
// and log lines that the tests read back. A mode is started first, then fed clicks. Its results
// outlive a stop and a change of mode until they are cleared.
class MeasureTest : public ::testing::Test {
protected:
  SceneObject& box(V3 size, V3 xyz, V3 rpy = {}) {
    SceneObject& o = e.sceneObjs.add("box");
    o.size = size;
    o.xyz = xyz;
    o.rpy = rpy;
    return o;
  }
  // An object is picked by its id and a robot by its key, and the field that does not apply stays
  // empty or 0. The name is what the result's second line shows.
  static MeasurePick obj(const SceneObject& o) { return {"obj", o.id, "", o.name, o.xyz}; }
  static MeasurePick robot(const std::string& key) { return {"robot", 0, key, key, {}}; }
  // The empty case has to be caught first, since back() on an empty list is undefined.
  std::string lastToast() const { return e.toast.items().empty() ? "" : e.toast.items().back().text; }

  // Members are built in the order declared and destroyed in reverse, so the engine must stand
  // before the Measure that is constructed from it.
  Engine e;
  Measure m{e};
};

TEST_F(MeasureTest, AngleBetweenPerpendicularEdgesOfATurnedBox) {
  const SceneObject& b = box({0.2, 0.1, 0.05}, {0.3, -0.1, 0.2}, {0.3, -0.7, 1.1});
  SnapFeatures f;
  SnapCollect::object(b, f);
  // Corner 0 and its two neighbours along x and y (the first two edges collected from it).
  const V3 corner = f.segs[0].a;
  // The vertex is the first argument. The value is in radians while the text is in degrees, which
  // is why pi/2 pairs with 90.00.
  const MeasureResult r = Measure::angle(corner, f.segs[0].b, f.segs[1].b);
  EXPECT_EQ(r.text, "90.00\u00B0");
  EXPECT_NEAR(r.value, M_PI / 2, 1e-6);  // the pose matrix holds floats
  EXPECT_EQ(r.at, corner);
}

TEST_F(MeasureTest, DiameterOfACircleInATiltedPlane) {
  const M4 M = poseMat({0.4, 0.2, 0.3}, {0.5, 0.9, -0.2});
  // Turns an angle into a point of a 0.05 m circle drawn in the pose's own xy plane. The three
  // angles used are unevenly spread, so the centre is not simply the average of the points.
  auto on = [&M](double a) { return M4::transformPoint(M, {0.05 * std::cos(a), 0.05 * std::sin(a), 0}); };
  const MeasureResult r = Measure::diameter(on(0.1), on(1.7), on(4), e.units);
  EXPECT_EQ(r.text, "\u00D8 100.0 mm");
  ASSERT_TRUE(r.circle);
  EXPECT_NEAR(r.circle->r, 0.05, 1e-6);  // the pose matrix holds floats
  EXPECT_NEAR(V3::dist(r.circle->c, {0.4, 0.2, 0.3}), 0, 1e-6);
  // The normal may point to either side of the plane, depending on the order of the points, so
  // only the size of the dot product counts.
  EXPECT_NEAR(std::abs(V3::dot(r.circle->n, M4::transformDirection(M, {0, 0, 1}))), 1, 1e-6);
  try {
    Measure::diameter({0, 0, 0}, {0.1, 0.1, 0}, {0.3, 0.3, 0}, e.units);
    FAIL() << "collinear points make no circle";
  } catch (const Error& err) {
    EXPECT_STREQ(err.what(), "The three points are in a line");
  }
}

TEST_F(MeasureTest, DistanceTextInEitherUnit) {
  MeasureResult r = Measure::distance({0, 0, 0}, {0.03, 0.04, 0}, e.units);
  EXPECT_EQ(r.text, "50.0 mm");
  EXPECT_EQ(r.second, "\u0394X 30.0  \u0394Y 40.0  \u0394Z 0.0");
  // The label sits at the midpoint of the two points, (0.015, 0.02, 0).
  EXPECT_EQ(r.at, (V3{0.015, 0.02, 0}));
  // With metric off, lengths are written in metres with four decimals, so the same 50 mm reads
  // 0.0500 m.
  e.units.metric = false;
  EXPECT_EQ(Measure::distance({0, 0, 0}, {0.03, 0.04, 0}, e.units).text, "0.0500 m");
}

TEST_F(MeasureTest, MinimumDistanceCases) {
  // These references are still used after further boxes are added, so adding an object must not
  // move the earlier ones in memory.
  const SceneObject& table = box({0.6, 0.4, 0.7}, {0.5, 0, 0.35});
  const SceneObject& part = box({0.05, 0.05, 0.05}, {0.55, 0.05, 0.725}, {0, 0, 0.4});
  const SceneObject& far = box({0.1, 0.1, 0.1}, {0.5, 0.28, 0.6});  // 30 mm beside the table's +y face
  // Stands in for the robots' collision spheres. Between a and b the nearest pair is centred at
  // (0, 0, 0.5) and (0.5, 0, 0.5), so the gap is 0.5 - 0.1 - 0.05 = 0.35. Robot b's centre lies
  // inside the table, which must give 0 and not a negative distance.
  m.robotSpheres = [](const std::string& key) {
    if (key == "a") return std::vector<Sphere>{{{0, 0, 1}, 0.1}, {{0, 0, 0.5}, 0.1}};
    return std::vector<Sphere>{{{0.5, 0, 0.5}, 0.05}};
  };
  struct Case {
    const char* what;
    MeasurePick a, b;
    std::string text;
    double value;
  };
  const Case cases[] = {
      {"part resting on the table", obj(part), obj(table), "touching / overlapping", 0},
      {"table and a box beside it", obj(table), obj(far), "\u2248 30.0 mm", 0.03},
      {"two robots", robot("a"), robot("b"), "\u2248 350.0 mm", 0.35},
      {"robot and the table", robot("b"), obj(table), "touching / overlapping", 0},
      {"robot and a box", robot("a"), obj(far), "\u2248 407.8 mm", std::hypot(0.45, 0.23, 0.05) - 0.1},
  };
  for (const Case& c : cases) {
    const MeasureResult r = m.minimum(c.a, c.b);
    EXPECT_EQ(r.title, "Minimum distance");
    EXPECT_EQ(r.second, c.a.name + " \u2194 " + c.b.name) << c.what;
    EXPECT_EQ(r.text, c.text) << c.what;
    EXPECT_NEAR(r.value, c.value, 1e-6) << c.what;
  }
  // A distance from a thing to itself is refused for objects and robots alike.
  EXPECT_THROW(m.minimum(obj(part), obj(part)), Error);
  EXPECT_THROW(m.minimum(robot("a"), robot("a")), Error);
}

TEST_F(MeasureTest, ModeAsksKeepsResultsAndClears) {
  m.start("p2p");
  EXPECT_EQ(lastToast(), "Measure: click first point (Esc cancels)");
  // A click that hits nothing is not counted: the next click is still taken as the first point.
  m.clickPoint(std::nullopt);
  EXPECT_EQ(lastToast(), "Click on something in the view");
  m.clickPoint(V3{0, 0, 0});
  EXPECT_EQ(lastToast(), "Measure: click second point (Esc cancels)");
  m.clickPoint(V3{0, 0, 0.1});
  EXPECT_EQ(lastToast(), "Distance: 100.0 mm");
  EXPECT_EQ(e.log.items().back().msg, "Measure distance: 100.0 mm");
  EXPECT_EQ(m.mode, "p2p") << "the mode stays for the next measurement";
  m.clickPoint(V3{0, 0, 0});
  m.clickPoint(V3{0, 0.2, 0});
  ASSERT_EQ(m.results.size(), 2u);
  EXPECT_EQ(m.clearLabel(), "Clear 2 measurements");

  m.start("diam");
  EXPECT_EQ(lastToast(), "Measure: click a point on the circle (Esc cancels)");
  // The third point triggers the calculation. Its error ends up as a toast and does not leave
  // clickPoint, and the two earlier results are untouched.
  for (const V3& p : {V3{0, 0, 0}, V3{0.1, 0, 0}, V3{0.2, 0, 0}}) m.clickPoint(p);
  EXPECT_EQ(lastToast(), "The three points are in a line");
  EXPECT_EQ(m.results.size(), 2u);
  EXPECT_TRUE(m.pts.empty()) << "a failed measurement starts over";

  m.start("diam");
  EXPECT_EQ(m.mode, "") << "the running mode again stops it";
  // This mode takes things and not points, so it is fed through clickThing, where an empty hit
  // also only prompts again.
  m.start("min");
  m.clickThing(std::nullopt);
  EXPECT_EQ(lastToast(), "Click on a robot or an object");
  m.stop();
  EXPECT_EQ(m.results.size(), 2u) << "Esc keeps the results";
  m.clear();
  EXPECT_TRUE(m.results.empty());
  EXPECT_EQ(m.clearLabel(), "Clear the measurement");
}

}  // namespace
}  // namespace vantor
