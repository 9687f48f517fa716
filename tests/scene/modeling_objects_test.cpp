// The records modelling creates and edits: new objects and their defaults, how objects are
// classed, where new curves and fixtures go, and the curve editor's edits and texts.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "engine/core/error.h"
#include "engine/robot/robot_instance.h"
#include "engine/scene/curve_editor.h"
#include "engine/scene/modeling.h"
#include "support/math_expect.h"
#include "support/urdf_builders.h"

namespace vantor {
namespace {

using test::v3Near;

// Exercises the modelling functions on plain records, without an engine: a record is created with
// its defaults, classed, placed, and then edited through its curve. The selection and the robot
// are passed in as pointers that may be null, so each fallback can be tried directly. Ids are
// given by the caller and end up in the names. Lengths are in metres and angles in radians, and
// only the toast texts turn lengths into millimetres.
std::unique_ptr<RobotInstance> robotAt(V3 base, std::optional<double> reach) {
  std::string body = test::linkXml("base") + test::linkXml("l1") +
                     test::jointXml("j1", "revolute", "base", "l1",
                                    "<axis xyz=\"0 0 1\"/><limit lower=\"-3\" upper=\"3\" effort=\"1\" velocity=\"1\"/>");
  auto rb = std::make_unique<RobotInstance>(std::make_shared<RobotModel>(test::parseBody(body)), RobotConfig{});
  // Only the base position and the reach matter to the placement tests. The one-joint body is
  // there so that a RobotInstance can be built.
  rb->placement.xyz = base;
  rb->reach = reach;
  return rb;
}

TEST(SceneObject, NewObjectsStartFromTheirTypesDefaults) {
  struct Case {
    const char* type;
    const char* name;
    V3 size;
    bool fixture;
    std::array<double, 3> color;
  } cases[] = {
      {"box", "box_3", {0.05, 0.05, 0.05}, false, {0.29, 0.56, 0.89}},
      {"cylinder", "cylinder_3", {0.04, 0.04, 0.08}, false, {0.29, 0.56, 0.89}},
      {"wave", "fixture_3", {0.18, 0.10, 0.06}, true, {0.93, 0.93, 0.92}},
      {"cone", "cone_3", {0.06, 0.06, 0.08}, false, {0.29, 0.56, 0.89}},
      {"sphere", "sphere_3", {0.04, 0.04, 0.04}, false, {0.29, 0.56, 0.89}},
  };
  for (const Case& k : cases) {
    SceneObject o = newSceneObject(k.type, 3);
    EXPECT_EQ(o.id, 3);
    EXPECT_EQ(o.name, k.name);
    EXPECT_EQ(o.size, k.size);
    // The centre is lifted by half the height so that the object stands on the floor: a cylinder
    // 0.08 high starts at z = 0.04.
    EXPECT_EQ(o.xyz, (V3{0.3, 0.1, k.size.z / 2}));
    EXPECT_EQ(o.rpy, (V3{0, 0, 0}));
    EXPECT_EQ(o.fixture, k.fixture);
    EXPECT_EQ(o.color, k.color);
    EXPECT_FALSE(o.fixed);
    // This is an optional, so the check is that it was left unset, which is not the same as being
    // set to false.
    EXPECT_FALSE(o.isStatic);
    EXPECT_FALSE(o.lib);
  }
}

TEST(Modeling, LabelClassesEveryKind) {
  // Builds a default object, applies one edit and returns its class, so each line below shows what
  // that single change does.
  auto make = [](const char* type, auto edit) {
    SceneObject o = newSceneObject(type, 1);
    edit(o);
    return Model::label(o);
  };
  auto none = [](SceneObject&) {};
  EXPECT_EQ(make("box", none), "part");
  EXPECT_EQ(make("box", [](SceneObject& o) { o.fixed = true; }), "obstacle");
  EXPECT_EQ(make("pyramid", [](SceneObject& o) { o.fixed = true; }), "obstacle");
  // Being fixed does not turn each solid into an obstacle: a box and a pyramid change class, a
  // cone keeps its own.
  EXPECT_EQ(make("cone", [](SceneObject& o) { o.fixed = true; }), "cone");
  EXPECT_EQ(make("wave", none), "fixture");
  EXPECT_EQ(make("extrude", none), "extrusion");
  EXPECT_EQ(make("extrude", [](SceneObject& o) { o.sheet = true; }), "surface");
  EXPECT_EQ(make("curve", [](SceneObject& o) { o.curve = curveDefaults("earc"); }), "elliptical arc");
  EXPECT_EQ(make("curve", [](SceneObject& o) { o.curve = curveDefaults("rect"); }), "rectangle");
}

TEST(Modeling, NewCurvesLieOnTheSelectedTopOrTheFloorInFront) {
  // Without a selection: on the floor 1 mm up, in front of the robot (or the world origin).
  Pose floor = Model::placeOnTop(nullptr, nullptr);
  EXPECT_TRUE(v3Near(floor.xyz, {0.33, 0, 0.001}, 1e-15));
  auto rb = robotAt({1, 2, 0.5}, 0.8);
  // The distance in front follows the reach: 0.55 × 0.8 = 0.44, added to the base's x of 1. The
  // base's height of 0.5 is left out, because the curve goes on the floor.
  EXPECT_TRUE(v3Near(Model::placeOnTop(nullptr, rb.get()).xyz, {1.44, 2, 0.001}, 1e-12));
  auto noReach = robotAt({1, 2, 0.5}, std::nullopt);
  // Without a known reach the distance is 0.33, the same as with no robot at all, but still
  // counted from this robot's base.
  EXPECT_TRUE(v3Near(Model::frontPoint(noReach.get()), {1.33, 2, 0}, 1e-12));

  // On a box turned on its side the plane is the box's top face in the box's frame, 0.5 mm up.
  SceneObject box = newSceneObject("box", 1);
  box.size = {0.1, 0.06, 0.04};
  box.xyz = {0.4, 0.1, 0.2};
  box.rpy = {std::numbers::pi / 2, 0, 0};  // local z is world -y
  // A robot is passed as well, yet the selected box decides the place. The offset is half of
  // size.z plus the lift, 0.02 + 0.0005 = 0.0205, along the box's local z.
  Pose top = Model::placeOnTop(&box, rb.get());
  EXPECT_TRUE(v3Near(top.xyz, {0.4, 0.1 - 0.0205, 0.2}, 1e-6));
  EXPECT_TRUE(test::rotationNear(poseMat(top), box.mat(), 1e-6));

  SceneObject ext = newSceneObject("extrude", 2);
  ext.h = 0.03;
  // An extrusion's origin lies at its base and not at its centre, so the full h is added: 0.02 +
  // 0.03 + 0.0005.
  EXPECT_TRUE(v3Near(Model::placeOnTop(&ext, nullptr).xyz, {0.3, 0.1, 0.02 + 0.0305}, 1e-6));
  SceneObject ball = newSceneObject("sphere", 3);
  EXPECT_TRUE(v3Near(Model::placeOnTop(&ball, nullptr).xyz, {0.33, 0, 0.001}, 1e-15)) << "not a face to draw on";
}

TEST(Modeling, AddCurveAndFixtureRecords) {
  SceneObject c = Model::addCurve("spline", 12, nullptr, nullptr);
  EXPECT_EQ(c.type, "curve");
  // The name comes from the kind of curve, while the type stays "curve" for all of them.
  EXPECT_EQ(c.name, "spline_12");
  EXPECT_EQ(c.size, (V3{0.01, 0.01, 0.006}));
  EXPECT_TRUE(c.fixture);
  EXPECT_TRUE(c.isStatic.value_or(false));
  ASSERT_TRUE(c.curve);
  EXPECT_EQ(c.curve->pts, curveDefaults("spline").pts);
  EXPECT_TRUE(v3Near(c.xyz, {0.33, 0, 0.001}, 1e-15));
  // An unknown kind throws, so no half-filled record comes back.
  EXPECT_THROW(Model::addCurve("blob", 13, nullptr, nullptr), Error);

  auto rb = robotAt({0, 0, 0}, 1.0);
  SceneObject w = Model::fixture(14, rb.get());
  EXPECT_EQ(w.type, "wave");
  EXPECT_EQ(w.name, "fixture_14");
  // The height is half of the fixture's 0.06, and x is 0.55 × the reach of 1.
  EXPECT_TRUE(v3Near(w.xyz, {0.55, 0, 0.03}, 1e-15)) << "standing on the floor";
}

TEST(CurveEdit, FieldsClampAndPointsContinue) {
  Curve poly = curveDefaults("polygon");
  auto f = CurveEdit::fields("polygon");
  ASSERT_EQ(f.size(), 2u);
  EXPECT_EQ(f[0].label, "Radius");
  EXPECT_EQ(f[1].label, "Sides");
  CurveEdit::setField(poly, f[0], -1);
  EXPECT_DOUBLE_EQ(poly.r, 0.0001) << "at least 0.1 mm";
  // The number of sides is capped at 64, so 80.2 ends there. The NaN that follows leaves the
  // stored 64 as it is.
  CurveEdit::setField(poly, f[1], 80.2);
  EXPECT_DOUBLE_EQ(poly.sides, 64);
  CurveEdit::setField(poly, f[1], std::nan(""));
  EXPECT_DOUBLE_EQ(poly.sides, 64);
  auto earc = CurveEdit::fields("earc");
  ASSERT_EQ(earc.size(), 4u);
  EXPECT_EQ(earc[3].label, "End angle");
  EXPECT_EQ(earc[3].unit, CurveEdit::Field::Unit::angle);
  EXPECT_TRUE(CurveEdit::fields("spline").empty());
  EXPECT_EQ(CurveEdit::summary(curveDefaults("rect")), "Rectangle · in its own plane");

  EXPECT_EQ(CurveEdit::pointNames(curveDefaults("arc")), (std::vector<std::string>{"Start", "Middle", "End"}));
  EXPECT_EQ(CurveEdit::pointNames(curveDefaults("line")), (std::vector<std::string>{"Start", "End"}));
  EXPECT_EQ(CurveEdit::pointNames(curveDefaults("polyline")), (std::vector<std::string>{"P1", "P2", "P3"}));

  Curve pl = curveDefaults("polyline");
  CurveEdit::addPoint(pl);
  EXPECT_EQ(pl.pts.back(), (V2{0.07, 0.09}));
  ASSERT_TRUE(CurveEdit::canRemovePoint(pl));
  // The polyline starts with three points and has four after the addition. Two removals bring it
  // to two, the least it may have, and the third is ignored without an error.
  CurveEdit::removePoint(pl, 0);
  CurveEdit::removePoint(pl, 0);
  EXPECT_EQ(pl.pts.size(), 2u);
  EXPECT_FALSE(CurveEdit::canRemovePoint(pl));
  CurveEdit::removePoint(pl, 0);
  EXPECT_EQ(pl.pts.size(), 2u) << "two points stay";
  // An arc is defined by its start, middle and end, so none of them can be taken away even though
  // it has more than two.
  EXPECT_FALSE(CurveEdit::canRemovePoint(curveDefaults("arc")));
}

TEST(CurveEdit, TcpPointDropsItsHeightOffThePlane) {
  SceneObject c = Model::addCurve("polyline", 1, nullptr, nullptr);
  c.xyz = {0.5, 0, 0.2};
  c.rpy = {0, 0, std::numbers::pi / 2};
  // The curve is turned a quarter about z, so its local x runs along world y. The offset from its
  // origin is (0, 0.03, 0.15) in the world, which becomes (0.03, 0) in the plane once the 0.15 of
  // height is dropped.
  V2 p = CurveEdit::addTcpPoint(c, {0.5, 0.03, 0.35});
  EXPECT_NEAR(p.x, 0.03, 1e-6);
  EXPECT_NEAR(p.y, 0, 1e-6);
  // The point is both appended to the curve and returned, so the caller can name it in the toast.
  EXPECT_EQ(c.curve->pts.back(), p);
  Units mm;
  EXPECT_EQ(CurveEdit::tcpPointToast(mm, {0.03, -0.0125}),
            "Point added at x 30.0 mm, y -12.5 mm. Height off the plane is ignored.");
}

TEST(CurveEdit, ExtrudeOptionListsClosedCurves) {
  SceneObject open = Model::addCurve("arc", 1, nullptr, nullptr);
  SceneObject circle = Model::addCurve("circle", 2, nullptr, nullptr);
  SceneObject box = newSceneObject("box", 3);
  SceneObject rect = Model::addCurve("rect", 4, nullptr, nullptr);
  std::vector<const SceneObject*> all{&open, &circle, &box, &rect};
  auto closed = CurveEdit::closedCurves(all);
  // The open arc and the box are left out, and the rest keep the order of the scene.
  EXPECT_EQ(closed, (std::vector<const SceneObject*>{&circle, &rect}));
  EXPECT_EQ(CurveEdit::presetCurve(closed, &rect), &rect);
  // A selection that cannot be extruded falls back to the first closed curve. With no closed curve
  // at all the answer is null, which callers must handle.
  EXPECT_EQ(CurveEdit::presetCurve(closed, &open), &circle);
  EXPECT_EQ(CurveEdit::presetCurve({}, &open), nullptr);
  // With the flag set, the result is a sheet of fixed 1 mm thickness and the 0.05 asked for has no
  // effect. Without it, the height is kept to at least 0.1 mm.
  EXPECT_DOUBLE_EQ(CurveEdit::extrudeHeight(0.05, true), 0.001);
  EXPECT_DOUBLE_EQ(CurveEdit::extrudeHeight(0, false), 0.0001);
  auto made = Model::extrude(rect, CurveEdit::extrudeHeight(0.05, false), false, 5);
  EXPECT_EQ(CurveEdit::madeFromToast(*made, rect), "extrude_5 made from rect_4");
  EXPECT_EQ(CurveEdit::extrudedToast(Units{}, rect, 0.03), "Extruded rect_4 by 30.0 mm");
}

}  // namespace
}  // namespace vantor
