// The object-properties option's texts and size fields.
#include <gtest/gtest.h>

#include <string>

#include "engine/app/engine.h"
#include "engine/scene/modeling.h"
#include "engine/scene/object_props.h"
#include "engine/scene/scene_objects.h"

namespace vantor {
namespace {

// Checks what the properties panel says about an object and what its size fields do to it. The
// texts depend on the record alone: solids that can be either part or obstacle show that class
// after their kind, while fixtures, curves and extrusions show the kind only. Size edits go
// through the scene's object list, which also moves the object and applies the minimum.
TEST(ObjectProps, HeadingNamesTheKindAndTheClassOfSolids) {
  SceneObject obstacle = newSceneObject("box", 1);
  obstacle.fixed = true;
  SceneObject arc = Model::addCurve("earc", 2, nullptr, nullptr);
  SceneObject rect = Model::addCurve("rect", 3, nullptr, nullptr);
  // The third argument makes a sheet, and it alone decides between the heading Surface here and
  // Extrusion below.
  SceneObject surface = *Model::extrude(rect, 0.001, true, 4);
  SceneObject solid = *Model::extrude(rect, 0.02, false, 5);
  struct Row {
    SceneObject o;
    const char* heading;
    bool choice;
  };
  const Row rows[] = {
      {newSceneObject("box", 1), "Box · part", true},
      {obstacle, "Box · obstacle", true},
      {newSceneObject("cylinder", 1), "Cylinder · part", true},
      {newSceneObject("sphere", 1), "Sphere · part", true},
      {newSceneObject("cone", 1), "Cone · part", true},
      {newSceneObject("pyramid", 1), "Pyramid · part", true},
      {Model::fixture(1, nullptr), "Curved fixture", false},
      {arc, "Elliptical arc", false},
      {surface, "Surface", false},
      {solid, "Extrusion", false},
  };
  for (const Row& r : rows) {
    EXPECT_EQ(ObjectProps::heading(r.o), r.heading);
    EXPECT_EQ(ObjectProps::hasPartChoice(r.o), r.choice) << r.heading;
  }
  EXPECT_EQ(ObjectProps::partHint(obstacle), "Fixed in place. The robot stops if it touches it.");
  EXPECT_EQ(ObjectProps::partHint(rows[0].o), "Stays where you put it (no gravity) and can be picked up by the gripper.");
  EXPECT_EQ(ObjectProps::tabTitle(nullptr), "Object");
  EXPECT_EQ(ObjectProps::tabTitle(&obstacle), "box_1");
  EXPECT_EQ(ObjectProps::placementTitle(arc), "Plane");
  EXPECT_EQ(ObjectProps::positionLabel(arc), "Plane origin");
  EXPECT_EQ(ObjectProps::rotationLabel(obstacle), "Rotation");
}

TEST(ObjectProps, SummaryInTheLengthUnit) {
  Units mm;
  SceneObject box = newSceneObject("box", 1);
  EXPECT_EQ(ObjectProps::placementSummary(box, mm), "300, 100, 25 · 50 × 50 × 50");
  SceneObject line = Model::addCurve("line", 2, nullptr, nullptr);
  // Values are rounded to whole millimetres: -0.4 becomes 0 without a minus sign and 12.6 becomes
  // 13. A curve has no size part after its position.
  line.xyz = {-0.0004, 0.0126, 0.001};
  EXPECT_EQ(ObjectProps::placementSummary(line, mm), "0, 13, 1");
}

TEST(ObjectProps, SizeFieldsGoThroughResizeWithTheirMinimum) {
  Engine e;
  SceneObjs& objs = e.sceneObjs;
  SceneObject& peg = objs.add("cylinder");
  // The index is the axis, 0 for x and 2 for z. The centre started at x = 0.3 with a radius of
  // 0.02. Keeping the low side at 0.28 with the new radius of 0.03 moves the centre to 0.31.
  ObjectProps::setSize(objs, peg, 0, 0.06);  // Ø sets both horizontal sizes
  EXPECT_EQ(peg.size.x, 0.06);
  EXPECT_EQ(peg.size.y, 0.06);
  EXPECT_NEAR(peg.xyz.x, 0.31, 1e-6);  // its lowest corner stayed at x = 0.28
  ObjectProps::setSize(objs, peg, 2, 0);
  EXPECT_EQ(peg.size.z, ObjectProps::MIN_SIZE);

  SceneObject& ball = objs.add("sphere");
  // A sphere has one diameter, so setting any axis must change the others too, or it would become
  // an ellipsoid.
  ObjectProps::setSize(objs, ball, 1, 0.1);
  EXPECT_EQ(ball.size.x, 0.1);
  EXPECT_EQ(ball.size.z, 0.1);

  // Records built outside the list take their ids from it, so that they cannot clash with those it
  // hands out itself. This outline is never added, it only serves to make the slab.
  SceneObject rect = Model::addCurve("rect", objs.takeId(), nullptr, nullptr);
  SceneObject& slab = objs.add(*Model::extrude(rect, 0.02, false, objs.takeId()));
  // On an extrusion the z field writes h, and size.z has to follow it, since the two describe the
  // same height.
  ObjectProps::setSize(objs, slab, 2, -1);
  EXPECT_EQ(slab.h, ObjectProps::MIN_HEIGHT);
  EXPECT_NEAR(slab.size.z, ObjectProps::MIN_HEIGHT, 1e-12);
  // NaN passes through ordinary comparisons as false, so it needs its own handling. Here the
  // height stays as it was.
  ObjectProps::setSize(objs, slab, 2, NAN);
  EXPECT_EQ(slab.h, ObjectProps::MIN_HEIGHT);

  EXPECT_EQ(ObjectProps::sizeLabel(ObjectProps::sizeForm(slab)), "Height");
  EXPECT_EQ(ObjectProps::sizeLabel(ObjectProps::sizeForm(ball)), "Diameter");
  EXPECT_EQ(ObjectProps::sizeForm(rect), ObjectProps::SizeForm::none);
}

}  // namespace
}  // namespace vantor
