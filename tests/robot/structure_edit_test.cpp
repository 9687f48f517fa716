// Structure edits on robot instances: added and deleted links, joint and link fields, the planning
// chain, and the exported URDF read back by urdfdom.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <set>

#if VANTOR_HAVE_URDFDOM
#include <urdf_parser/urdf_parser.h>
#endif

#include "engine/core/error.h"
#include "engine/robot/robot_instance.h"
#include "engine/robot/structure_edit.h"
#include "support/error_text.h"
#include "support/kin_fixtures.h"
#include "support/kin_urdf.h"
#include "support/machine_inputs.h"

namespace vantor {
namespace {

using nlohmann::json;
using test::UJoint;
constexpr double kPi = std::numbers::pi;

// base → j1 → l1 → j2 → l2 → tool0, and on l1 two fingers, the second mimicking the first.
std::unique_ptr<RobotInstance> smallArm() {
  // The planning chain runs through j1, j2 and the flange, while the fingers branch off at l1.
  // That gives the tests a leaf that is the tip (tool0), a leaf that another joint follows (fa), a
  // free leaf (fb) and a link with several children (l1).
  const std::string text = test::urdfText(
      {UJoint("j1", "revolute", "base", "l1", "0 0 0.1", "0 0 0", "0 0 1",
              "<limit lower=\"-3.141592653589793\" upper=\"3.141592653589793\" effort=\"5\" velocity=\"2\"/>"),
       UJoint("j2", "revolute", "l1", "l2", "0 0 0.3", "0 0 0", "0 1 0"),
       UJoint("flange", "fixed", "l2", "tool0", "0 0 0.2"),
       UJoint("finger_a", "prismatic", "l1", "fa", "0 0.02 0", "0 0 0", "0 1 0",
              "<limit lower=\"0\" upper=\"0.04\" effort=\"1\" velocity=\"1\"/>"),
       UJoint("finger_b", "prismatic", "l1", "fb", "0 -0.02 0", "0 0 0", "0 -1 0",
              "<limit lower=\"0\" upper=\"0.04\" effort=\"1\" velocity=\"1\"/><mimic joint=\"finger_a\"/>")});
  RobotConfig cfg;
  cfg.base = "base";
  cfg.tip = "tool0";
  auto rb = std::make_unique<RobotInstance>(std::make_shared<RobotModel>(URDF::parse(text)), cfg);
  return rb;
}

// The link index is looked up in rb.kin on each call, so the result stays right after an edit that
// adds or removes links.
V3 linkAt(const RobotInstance& rb, const std::string& link, const std::vector<double>& q) {
  return M4::getTranslation(rb.fk(q).L[rb.kin->linkIndex(link)]);
}

// Gives the error text of a refused batch. The text starts with the position of the failing edit,
// counted from 1, so the tests can check which edit stopped the batch.
std::string refusal(RobotInstance& rb, const json& edits) {
  return test::errorText([&] { structure::applyEdits(rb, edits); });
}

TEST(StructureEdit, AddedChildrenAreBlueCubesFiveCentimetresAboveTheirParent) {
  auto rb = smallArm();
  // Both edits name the same parent in one batch. The second must see the link made by the first,
  // or both would want the name tool0_child1.
  structure::applyEdits(*rb, json::array({{{"op", "addLink"}, {"parent", "tool0"}}, {{"op", "addLink"}, {"parent", "tool0"}}}));
  for (const std::string name : {"tool0_child1", "tool0_child2"}) {
    SCOPED_TRACE(name);
    const Link* link = rb->model->links.get(name);
    ASSERT_TRUE(link);
    ASSERT_EQ(link->visuals.size(), 1u);
    EXPECT_EQ(link->visuals[0].geom.type, GeometryType::box);
    EXPECT_EQ(link->visuals[0].geom.size, (V3{0.04, 0.04, 0.04}));
    EXPECT_EQ(link->visuals[0].material->color, (Color{0.18, 0.42, 1, 1}));
    // There is no collision shape, so the spheres checked below have to come from the visual.
    EXPECT_TRUE(link->collisions.empty());
    ASSERT_TRUE(link->inertial);
    EXPECT_DOUBLE_EQ(link->inertial->mass, 0.05);
    const Joint* joint = rb->model->joints.get(name + "_joint");
    ASSERT_TRUE(joint);
    EXPECT_EQ(joint->type, JointType::fixed);
    EXPECT_EQ(joint->parent, "tool0");
    // The offset is measured in base coordinates, so the test relies on tool0 being upright at
    // rb->q. With a tilted tool0 the 0.05 m would not lie along z.
    const V3 d = linkAt(*rb, name, rb->q) - linkAt(*rb, "tool0", rb->q);
    EXPECT_NEAR(V3::len(d - V3{0, 0, 0.05}), 0, 1e-6);
    // Drawn at once, without a mesh load, and given spheres.
    ASSERT_EQ(rb->visuals[name].size(), 1u);
    EXPECT_EQ(rb->visuals[name][0].prim, "box");
    EXPECT_TRUE(rb->spheres.count(name));
  }
  // Links added under the tip do not lengthen the planning chain.
  EXPECT_EQ(rb->kin->group.tip, "tool0");
}

TEST(StructureEdit, DeletionRefusalsAndTheTipAfterItMoved) {
  auto rb = smallArm();
  const size_t links = rb->model->links.size();
  struct Case {
    std::string link, message;
  };
  // Each case runs alone, so the refusals all carry the number 1. Both tool0 and fa are leaves,
  // which shows that being a leaf is not enough to be deleted.
  for (const Case& c : {Case{"tool0", "This link is the planning tip — change the tip first"},
                        Case{"fa", "Other joints mimic this one"},
                        Case{"l1", "Only a leaf link can be deleted: l1 carries other links"},
                        Case{"nope", "no link \"nope\""}}) {
    SCOPED_TRACE(c.link);
    EXPECT_EQ(refusal(*rb, json::array({{{"op", "deleteLink"}, {"link", c.link}}})), "edit 1: " + c.message);
    // The link count must not change, since a refused deletion may leave nothing behind.
    EXPECT_EQ(rb->model->links.size(), links);
  }
  // The mimicking finger is a leaf nobody follows; once the tip is elsewhere tool0 goes as well.
  structure::applyEdits(*rb, json::array({{{"op", "deleteLink"}, {"link", "fb"}},
                                          {{"op", "chain"}, {"base", "base"}, {"tip", "l2"}},
                                          {{"op", "deleteLink"}, {"link", "tool0"}}}));
  // Here the order inside the batch matters: tool0 can go only because the chain edit before it
  // has already moved the tip to l2. With those two swapped, the batch would be refused as above.
  EXPECT_FALSE(rb->model->links.contains("tool0"));
  // The joint that carried the link goes with it; otherwise it would name a child that no longer
  // exists.
  EXPECT_FALSE(rb->model->joints.contains("flange"));
  EXPECT_FALSE(rb->model->links.contains("fb"));
  EXPECT_EQ(rb->kin->group.tip, "l2");
}

TEST(StructureEdit, ARefusedEditUndoesTheOnesBeforeIt) {
  auto rb = smallArm();
  // The exported text serves as a snapshot of the model, so one comparison covers links, joints
  // and origins together.
  const std::string before = URDF::toXML(*rb->model);
  const std::string message =
      refusal(*rb, json::array({{{"op", "addLink"}, {"parent", "l2"}},
                                {{"op", "joint"}, {"name", "j1"}, {"set", {{"xyz", {0.5, 0, 0}}}}},
                                {{"op", "chain"}, {"base", "l1"}, {"tip", "l2"}},
                                {{"op", "joint"}, {"name", "j2"}, {"set", {{"axis", {0, 0, 0}}}}}}));
  // Three valid edits come first, touching the links, a joint origin and the chain. Each of these
  // has to be undone when the fourth fails.
  EXPECT_EQ(message, "edit 4: The axis can’t be zero");
  EXPECT_EQ(URDF::toXML(*rb->model), before);
  // State outside the model is rolled back too: the drawn shapes here and the planning group
  // below.
  EXPECT_FALSE(rb->visuals.count("l2_child1"));
  EXPECT_EQ(rb->kin->group.base, "base");
  EXPECT_EQ(rb->kin->group.tip, "tool0");
}

TEST(StructureEdit, BadFieldsAreRefusedByName) {
  auto rb = smallArm();
  struct Case {
    json edit;
    std::string message;
  };
  // The messages name the field or type at fault, and the numeric ones also say what is expected,
  // because this text is all the user gets back. Covered are an unknown type, a field the joint
  // type lacks, values below and above the range, a wrong element count and an unknown operation.
  for (const Case& c : {Case{{{"op", "joint"}, {"name", "j1"}, {"set", {{"type", "floating"}}}}, "unknown joint type \"floating\""},
                        Case{{{"op", "joint"}, {"name", "flange"}, {"set", {{"lower", 0}}}}, "joint flange is fixed: it has no lower"},
                        Case{{{"op", "joint"}, {"name", "j1"}, {"set", {{"effort", -1}}}}, "effort: at least 0 is expected"},
                        Case{{{"op", "joint"}, {"name", "j1"}, {"set", {{"xyz", {0, 1}}}}}, "xyz: three numbers are expected"},
                        Case{{{"op", "link"}, {"name", "l1"}, {"set", {{"mass", -2}}}}, "mass: at least 0 is expected"},
                        Case{{{"op", "link"}, {"name", "l1"}, {"set", {{"color", {2, 0, 0}}}}}, "color: at most 1 is expected"},
                        Case{{{"op", "rename"}}, "unknown edit \"rename\""}}) {
    SCOPED_TRACE(c.edit.dump());
    EXPECT_EQ(refusal(*rb, json::array({c.edit})), "edit 1: " + c.message);
  }
}

TEST(StructureEdit, RevoluteToContinuousKeepsItsTravelAndDropsMinMaxFromTheExport) {
  auto rb = smallArm();
  // Only the type is set, so whatever the limit holds afterwards was carried over from the
  // revolute joint.
  structure::applyEdits(*rb, json::array({{{"op", "joint"}, {"name", "j1"}, {"set", {{"type", "continuous"}}}}}));
  const Joint& j = *rb->model->joints.get("j1");
  ASSERT_TRUE(j.limit);
  // The mark sits on the limit next to the travel, so lower and upper stay available after the
  // change.
  EXPECT_TRUE(j.limit->continuous);
  EXPECT_DOUBLE_EQ(j.limit->lower, -kPi);
  EXPECT_DOUBLE_EQ(j.limit->upper, kPi);
  const std::string xml = URDF::toXML(*rb->model);
  const RobotModel back = URDF::parse(xml);
  EXPECT_EQ(back.joints.get("j1")->type, JointType::continuous);
  // Back to revolute the mark goes, and a fixed joint made to move gets the editor's default range.
  structure::applyEdits(*rb, json::array({{{"op", "joint"}, {"name", "j1"}, {"set", {{"type", "revolute"}}}},
                                          {{"op", "joint"}, {"name", "flange"}, {"set", {{"type", "prismatic"}}}}}));
  EXPECT_FALSE(rb->model->joints.get("j1")->limit->continuous);
  // The flange had no limit while it was fixed, so all four values are defaults. The range is -π
  // to π even though the joint is now prismatic.
  const Limit& added = *rb->model->joints.get("flange")->limit;
  EXPECT_EQ((std::array{added.lower, added.upper, added.velocity, added.accel}), (std::array{-kPi, kPi, 1.0, 4.0}));
  // The mimicking finger_b moves with finger_a and adds no degree of freedom of its own, hence 4
  // and not 5.
  EXPECT_EQ(rb->kin->dofs.size(), 4u) << "j1, j2, finger_a and flange";
}

TEST(StructureEdit, AnEditedMassIsNoLongerEstimatedAndIsExported) {
  auto rb = smallArm();
  // The last field marks the inertial as estimated. The export leaves such values out, so a guess
  // is not mistaken for robot data when the file is read back.
  rb->model->links.get("l2")->inertial = Inertial{{}, 1.5, {0.01, 0, 0, 0.01, 0, 0.01}, true};
  EXPECT_EQ(URDF::parse(URDF::toXML(*rb->model)).links.get("l2")->inertial, std::nullopt);
  structure::applyEdits(*rb, json::array({{{"op", "link"}, {"name", "l2"}, {"set", {{"mass", 2.25}}}}}));
  std::optional<Inertial> back = URDF::parse(URDF::toXML(*rb->model)).links.get("l2")->inertial;
  ASSERT_TRUE(back);
  EXPECT_DOUBLE_EQ(back->mass, 2.25);
  // The tensor is kept as it was and not scaled by the new mass: 0.01 stays although the mass went
  // from 1.5 to 2.25.
  EXPECT_DOUBLE_EQ(back->inertia[0], 0.01);
  // An inertia edit alone makes an estimated inertial the user's as well.
  rb->model->links.get("l1")->inertial = Inertial{{}, 1, {0.01, 0, 0, 0.01, 0, 0.01}, true};
  structure::applyEdits(*rb, json::array({{{"op", "link"}, {"name", "l1"}, {"set", {{"inertia", {0.02, 0, 0.001, 0.03, 0, 0.04}}}}}}));
  back = URDF::parse(URDF::toXML(*rb->model)).links.get("l1")->inertial;
  ASSERT_TRUE(back);
  // The order is ixx, ixy, ixz, iyy, iyz, izz. Six values with one off-diagonal term would reveal
  // a swap on the way out or back in.
  EXPECT_EQ(back->inertia, (std::array{0.02, 0.0, 0.001, 0.03, 0.0, 0.04}));
}

TEST(StructureEdit, AVisualOffsetMovesTheDrawnShapeAndItsSpheres) {
  auto rb = smallArm();
  // The second edit names the link created by the first, using the name the editor gives it.
  structure::applyEdits(*rb, json::array({{{"op", "addLink"}, {"parent", "l2"}},
                                          {{"op", "link"}, {"name", "l2_child1"}, {"set", {{"visualXyz", {0, 0, 0.3}}}}}}));
  const VisualEntry& v = rb->visuals.at("l2_child1").at(0);
  // Both matrices must carry the offset; updating just one would leave the entry at odds with
  // itself.
  EXPECT_NEAR(M4::getTranslation(v.base).z, 0.3, 1e-6);
  EXPECT_NEAR(M4::getTranslation(v.local).z, 0.3, 1e-6);
  // The cube reaches 0.02 m either side of its centre at 0.3, so its sphere centres stay well
  // above 0.2. Spheres left from before the edit would sit near 0 and fail.
  for (const Sphere& sp : rb->spheres.at("l2_child1")) EXPECT_GT(sp.c.z, 0.2);
  EXPECT_EQ(refusal(*rb, json::array({{{"op", "link"}, {"name", "l1"}, {"set", {{"visualXyz", {0, 0, 1}}}}}})),
            "edit 1: link l1 has no visual");
}

TEST(StructureEdit, AColourReplacesTheMeshesOwnColoursAndIsExported) {
  auto rb = smallArm();
  // The mesh visual and its drawn entries are set by hand, so the test needs no mesh file on disk.
  Visual mesh;
  mesh.geom.type = GeometryType::mesh;
  mesh.geom.filename = "package://arm/meshes/l1.dae";
  rb->model->links.get("l1")->visuals = {mesh};
  VisualEntry drawn;
  drawn.embedded = drawn.useEmbedded = true;
  VisualEntry tool;
  // A fitted tool shares the list of the link it is mounted on, so a colour edit has to tell the
  // two apart by this flag.
  tool.fitted = tool.useEmbedded = true;
  rb->visuals["l1"] = {drawn, tool};
  structure::applyEdits(*rb, json::array({{{"op", "link"}, {"name", "l1"}, {"set", {{"color", {0.9, 0.1, 0.2}}}}}}));
  const VisualEntry& v = rb->visuals["l1"][0];
  EXPECT_FALSE(v.useEmbedded);
  EXPECT_EQ(v.color, (std::array{0.9, 0.1, 0.2}));
  EXPECT_TRUE(rb->visuals["l1"][1].useEmbedded) << "a fitted tool keeps its own look";
  const Visual back = URDF::parse(URDF::toXML(*rb->model)).links.get("l1")->visuals.at(0);
  ASSERT_TRUE(back.material);
  EXPECT_EQ(back.material->name, "l1_color");
  // The edit gives three components, and the exported colour gets an alpha of 1.
  EXPECT_EQ(back.material->color, (Color{0.9, 0.1, 0.2, 1}));
}

// A tip that still lies below the new base is kept. Otherwise a leaf below the base is taken, or
// the base itself when it has no children. With base l1 and tip base, the leaves are tool0, fa and
// fb, and fb is chosen.
TEST(StructureEdit, ANewBaseBelowTheTipMovesTheTip) {
  auto rb = smallArm();
  struct Case {
    std::string base, tip, want;
  };
  // l2 lies below l1, so the tip stays; below l2 only tool0; tool0 has nothing below it.
  for (const Case& c : {Case{"l1", "l2", "l2"}, Case{"l2", "l2", "tool0"}, Case{"tool0", "tool0", "tool0"},
                        Case{"base", "tool0", "tool0"}, Case{"l1", "base", "fb"}})
    EXPECT_EQ(structure::tipForBase(*rb->model, c.base, c.tip), c.want) << c.base << " with tip " << c.tip;
  // No tip is given, so the edit has to settle it. The old tip tool0 lies below l2 and therefore
  // stays.
  structure::applyEdits(*rb, json::array({{{"op", "chain"}, {"base", "l2"}}}));
  EXPECT_EQ(rb->kin->group.base, "l2");
  EXPECT_EQ(rb->kin->group.tip, "tool0");
}

class StructureEditFixtures : public test::RobotFixturesTest {};

// Edits on real arms: the export keeps the model's links and joints for urdfdom, and a joint origin
// moved by 0.1 m moves its child's frame by exactly that.
TEST_F(StructureEditFixtures, EditedArmsExportWhatTheModelHolds) {
#if !VANTOR_HAVE_URDFDOM
  GTEST_SKIP() << "urdfdom is not installed";
#else
  // For each arm: the joint whose origin is shifted, the link that gets a child, the link given a
  // mass and colour, and the joint made continuous.
  struct Arm {
    std::optional<test::ArmFile> file;
    std::string moved, tipParent, massLink, contJoint;
  };
  for (const Arm& arm : {Arm{test::ur5eUrdf(), "elbow_joint", "tool0", "forearm_link", "wrist_3_joint"},
                         Arm{test::pandaUrdf(), "panda_joint4", "panda_hand", "panda_link3", "panda_joint7"}}) {
    ASSERT_TRUE(arm.file);
    SCOPED_TRACE(arm.file->name);
    RobotInstance rb(std::make_shared<RobotModel>(URDF::parse(arm.file->text)), {});
    // The same q can be used before and after the edits: a continuous joint still takes one value,
    // and the added link hangs on a fixed joint.
    const std::vector<double> q = rb.home;
    const Joint& moved = *rb.model->joints.get(arm.moved);
    // A joint origin is written in its parent link's frame, so this frame, taken before the edits,
    // turns the shift into base coordinates.
    const M4 parentFrame = rb.fk(q).L[rb.kin->linkIndex(moved.parent)];
    const V3 childBefore = linkAt(rb, moved.child, q);
    const V3 shift{0.1, 0, 0};
    const V3 xyz = moved.origin.xyz + shift;
    structure::applyEdits(
        rb, json::array({{{"op", "joint"}, {"name", arm.moved}, {"set", {{"xyz", {xyz.x, xyz.y, xyz.z}}}}},
                         {{"op", "joint"}, {"name", arm.contJoint}, {"set", {{"type", "continuous"}, {"effort", 7.5}}}},
                         {{"op", "addLink"}, {"parent", arm.tipParent}},
                         {{"op", "link"}, {"name", arm.massLink}, {"set", {{"mass", 3.5}, {"color", {0.2, 0.3, 0.4}}}}}}));
    // Only the rotation of the parent frame applies to a shift, hence transformDirection;
    // transformPoint would add the parent's position as well.
    EXPECT_NEAR(V3::len(linkAt(rb, moved.child, q) - childBefore - M4::transformDirection(parentFrame, shift)), 0, 1e-5);

    // A second, independent parser reads the export, so an error shared by this engine's own
    // writer and reader can't hide.
    urdf::ModelInterfaceSharedPtr theirs = urdf::parseURDF(URDF::toXML(*rb.model));
    ASSERT_TRUE(theirs);
    // Sets compare the names regardless of the order in which either side stores them.
    std::set<std::string> ourLinks, ourJoints, theirLinks, theirJoints;
    for (const auto& [name, l] : rb.model->links) ourLinks.insert(name);
    for (const auto& [name, j] : rb.model->joints) ourJoints.insert(name);
    for (const auto& [name, l] : theirs->links_) theirLinks.insert(name);
    for (const auto& [name, j] : theirs->joints_) theirJoints.insert(name);
    EXPECT_EQ(theirLinks, ourLinks);
    EXPECT_EQ(theirJoints, ourJoints);
    EXPECT_EQ(theirs->joints_.at(arm.contJoint)->type, urdf::Joint::CONTINUOUS);
    EXPECT_DOUBLE_EQ(theirs->joints_.at(arm.contJoint)->limits->effort, 7.5);
    // The narrow tolerance means the export has to write the coordinate with nearly full double
    // precision, not a few rounded digits.
    EXPECT_NEAR(theirs->joints_.at(arm.moved)->parent_to_joint_origin_transform.position.x, xyz.x, 1e-12);
    EXPECT_DOUBLE_EQ(theirs->links_.at(arm.massLink)->inertial->mass, 3.5);
    EXPECT_EQ(theirs->joints_.at(arm.tipParent + "_child1_joint")->parent_link_name, arm.tipParent);
  }
#endif
}

}  // namespace
}  // namespace vantor
