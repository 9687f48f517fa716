/*
 * Checks the built-in robot table from three sides: the stored values and URDF text, the text
 * generator fed with hand-made rows, and the robot that comes out when the text is parsed. The
 * tests only read the one shared table, so they can run in any order. The kinematic tests send a
 * definition's text through the parser, compute link or tool poses from the model and compare them
 * with written numbers. Where urdfdom is available, the same text also goes through that parser as
 * a second opinion on the tool pose at home.
 */
#include "engine/robot/builtin.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <fstream>
#include <map>
#include <numbers>
#include <sstream>

#include "engine/description/urdf.h"
#include "support/builtin_pose.h"
#include "support/machine_inputs.h"
#include "support/math_expect.h"

#if VANTOR_HAVE_URDFDOM
#include <urdf_parser/urdf_parser.h>
#endif

namespace vantor {
namespace {

constexpr double PI = std::numbers::pi;

// Binary mode keeps line ends untranslated, which a byte-for-byte comparison needs. A file that
// cannot be opened is reported by name and yields an empty string; ASSERT_TRUE would not compile
// here because it needs a function returning void.
std::string readGolden(const std::string& name) {
  std::ifstream in(std::string(VANTOR_SOURCE_DIR) + "/tests/robot/golden/" + name, std::ios::binary);
  EXPECT_TRUE(in) << name;
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// getline drops the line ends, and a final one adds no empty entry: "a\nb\n" and "a\nb" both give
// two lines. A difference in the last newline therefore shows up in the golden test, not in a
// comparison of these lists.
std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> out;
  std::stringstream ss(text);
  for (std::string l; std::getline(ss, l);) out.push_back(l);
  return out;
}

// The golden files were written line by line from the robot's link, joint and parameter tables.
TEST(Builtin, UrdfTextMatchesGoldenByteForByte) {
  const auto* current = BUILTIN().byId("mx58_2");
  const auto* legacy = BUILTIN().byId("mx58");
  ASSERT_TRUE(current && legacy);
  EXPECT_EQ(current->urdf, readGolden("mx58_2.urdf"));
  EXPECT_EQ(legacy->urdf, readGolden("mx58.urdf"));
}

TEST(Builtin, TableOffersCurrentKeepsLegacyAndNamesRetired) {
  const auto& table = BUILTIN();
  ASSERT_EQ(table.offered.size(), 1u);
  EXPECT_EQ(table.begin()->id, "mx58_2");
  // Comparing addresses shows that byId points at the very entry the iteration visits, not at a
  // copy.
  EXPECT_EQ(&*table.begin(), table.byId("mx58_2"));
  ASSERT_EQ(table.legacy.size(), 1u);
  EXPECT_EQ(table.byId("mx58"), &table.legacy[0]);
  // A retired id keeps its display name in the retired map but has no definition, so byId gives
  // null just as for an unknown id.
  EXPECT_EQ(table.byId("ur3"), nullptr);
  EXPECT_EQ(table.byId(""), nullptr);
  EXPECT_EQ(table.retired.at("ur3"), "UR3 + Robotiq 2F-85");
  EXPECT_EQ(&BUILTIN(), &table) << "built once";
}

TEST(Builtin, CurrentDefinition) {
  const auto& d = *BUILTIN().byId("mx58_2");
  EXPECT_EQ(d.name, "MX58 (Halden)");
  EXPECT_EQ(d.base, "base_link");
  EXPECT_EQ(d.tip, "endeffector_base_v0_1");
  EXPECT_EQ(d.tool.name, "Parallel gripper");
  // The extra parentheses keep the preprocessor from splitting the macro argument at the commas
  // inside the braces.
  EXPECT_EQ(d.tool.xyz, (V3{-0.1756, 0, 0}));
  EXPECT_EQ(d.tool.rpy, (V3{0, -PI / 2, 0}));
  EXPECT_DOUBLE_EQ(d.tool.mass, 0.15);
  EXPECT_EQ(d.tool.cog, (V3{0, 0, 0.04}));
  EXPECT_EQ(d.gripper.joint, "gripper_right_joint");
  EXPECT_EQ(d.gripper.open, 0);
  // The joint value grows as the gripper closes: 0 is fully open and 0.0375 fully closed.
  EXPECT_EQ(d.gripper.closed, 0.0375);
  // Vector equality makes the order part of the check: the arm joints from 1 to 6, then the finger
  // joint.
  const std::vector<std::pair<std::string, double>> home{
      {"joint_1", PI / 2}, {"joint_2", 0}, {"joint_3", -PI / 2},      {"joint_4", 0},
      {"joint_5", PI / 2}, {"joint_6", 0}, {"gripper_right_joint", 0}};
  EXPECT_EQ(d.home, home);
  ASSERT_TRUE(d.placement);
  EXPECT_EQ(*d.placement, (Pose{{0, 0, 0}, {0, 0, PI}}));
  EXPECT_TRUE(d.estimateInertia);
}

// Legacy and current differ in three lines of URDF and in home and placement; everything else is shared.
TEST(Builtin, LegacyDifferences) {
  const auto& cur = *BUILTIN().byId("mx58_2");
  const auto& old = *BUILTIN().byId("mx58");
  auto a = lines(cur.urdf), b = lines(old.urdf);
  // Lines are paired by index below, so the counts must match: one extra line would shift all that
  // follow it and read past the end of the shorter list.
  ASSERT_EQ(a.size(), b.size());
  // (joint element, current line, legacy line) for every line that differs.
  std::vector<std::array<std::string, 3>> diffs;
  // Holds the name of the joint element opened last, because a differing origin or axis line does
  // not say which joint it belongs to.
  std::string element;
  for (size_t i = 0; i < a.size(); ++i) {
    // The prefix is 14 characters long and the opening quote sits at index 14, so the name starts
    // at 15. For joint_1 the closing quote is found at 22, and 22 - 15 = 7 characters are taken.
    if (a[i].starts_with("  <joint name=")) element = a[i].substr(15, a[i].find('"', 15) - 15);
    if (a[i] != b[i]) diffs.push_back({element, a[i], b[i]});
  }
  const std::vector<std::array<std::string, 3>> expected{
      {"joint_1", "    <origin xyz=\"0 0 0.0375\" rpy=\"0 0 0\"/>",
       "    <origin xyz=\"0 0 0.0375\" rpy=\"0 0 -1.570796327\"/>"},
      {"joint_3", "    <axis xyz=\"1 0 0\"/>", "    <axis xyz=\"-1 0 0\"/>"},
      {"joint_5", "    <axis xyz=\"0 0 -1\"/>", "    <axis xyz=\"0 0 1\"/>"},
  };
  EXPECT_EQ(diffs, expected);

  EXPECT_EQ(old.name, cur.name);
  EXPECT_EQ(old.base, cur.base);
  EXPECT_EQ(old.tip, cur.tip);
  EXPECT_EQ(old.tool.name, cur.tool.name);
  EXPECT_EQ(old.tool.xyz, cur.tool.xyz);
  EXPECT_EQ(old.tool.rpy, cur.tool.rpy);
  EXPECT_EQ(old.tool.mass, cur.tool.mass);
  EXPECT_EQ(old.tool.cog, cur.tool.cog);
  EXPECT_EQ(old.gripper.joint, cur.gripper.joint);
  EXPECT_EQ(old.gripper.closed, cur.gripper.closed);
  EXPECT_TRUE(old.estimateInertia);
  EXPECT_FALSE(old.placement);
  ASSERT_EQ(old.home.size(), cur.home.size());
  for (size_t i = 0; i < cur.home.size(); ++i) {
    EXPECT_EQ(old.home[i].first, cur.home[i].first);
    // Only joint_1 has another home value, PI instead of PI/2. The values of joint_3 and joint_5
    // stay equal although their axes are reversed.
    EXPECT_EQ(old.home[i].second, cur.home[i].first == "joint_1" ? PI : cur.home[i].second) << cur.home[i].first;
  }
}

// The parts of the generator the MX58 does not use: inertials, visual offsets, mesh scale.
TEST(Builtin, GeneratorWritesInertialVisualOffsetAndScale) {
  std::vector<BuiltinMaterial> materials{{"grey", {0.5, 0.5, 0.5, 0.25}}};
  std::vector<BuiltinRow> rows(2);
  rows[0].link = "root";
  // Mass, origin and the three diagonal moments; the generator writes the off-diagonal ones as 0.
  // The moment 1e-7 also pins the number format, which has no padded exponent such as 1e-07.
  rows[0].inertial = BuiltinRow::Inertial{2.5, {0, 0, 0.1}, {0.01, 0.02, 1e-7}};
  rows[1].link = "tip";
  rows[1].mesh = "x/tip.stl";
  rows[1].material = "grey";
  rows[1].visualOrigin = Pose{{0.1, 0, 0}, {0, 0, PI}};
  // One factor stands for all three axes and is written three times in the scale attribute.
  rows[1].scale = 0.001;
  // The joint names no child: the generator takes it from the link of the row that holds the
  // joint. Its lower limit and origin are left unset too and come out as zeros.
  BuiltinRow::Joint j;
  j.name = "slide";
  j.type = "prismatic";
  j.parent = "root";
  j.axis = {0, 0, 1};
  j.upper = 0.2;
  j.effort = 10;
  j.velocity = 0.5;
  rows[1].joint = j;
  EXPECT_EQ(urdf("demo", materials, rows),
            "<?xml version=\"1.0\"?>\n"
            "<robot name=\"demo\">\n"
            "  <material name=\"grey\"><color rgba=\"0.5 0.5 0.5 0.25\"/></material>\n"
            "  <link name=\"root\">\n"
            "    <inertial><origin xyz=\"0 0 0.1\" rpy=\"0 0 0\"/><mass value=\"2.5\"/><inertia ixx=\"0.01\" ixy=\"0\" "
            "ixz=\"0\" iyy=\"0.02\" iyz=\"0\" izz=\"1e-7\"/></inertial>\n"
            "  </link>\n"
            "  <link name=\"tip\">\n"
            "    <visual><origin xyz=\"0.1 0 0\" rpy=\"0 0 3.141592654\"/><geometry><mesh "
            "filename=\"package://tolvar/meshes/x/tip.stl\" scale=\"0.001 0.001 0.001\"/></geometry><material "
            "name=\"grey\"/></visual>\n"
            "  </link>\n"
            "  <joint name=\"slide\" type=\"prismatic\">\n"
            "    <parent link=\"root\"/>\n"
            "    <child link=\"tip\"/>\n"
            "    <origin xyz=\"0 0 0\" rpy=\"0 0 0\"/>\n"
            "    <axis xyz=\"0 0 1\"/>\n"
            "    <limit lower=\"0\" upper=\"0.2\" effort=\"10\" velocity=\"0.5\"/>\n"
            "  </joint>\n"
            "</robot>\n");
}

// Throws on an unknown id, since a reference cannot be null; googletest then reports the message
// as a failure of the calling test. The reference stays valid because the table is built once.
const BuiltinDef& def(std::string_view id) {
  const auto* d = BUILTIN().byId(id);
  if (!d) throw std::runtime_error("no definition " + std::string(id));
  return *d;
}

using test::homeOf;
using test::tcpAtHome;

TEST(Builtin, UrdfParsesWithoutWarningsIntoSevenDegreesOfFreedom) {
  for (const char* id : {"mx58_2", "mx58"}) {
    SCOPED_TRACE(id);
    const auto& d = def(id);
    RobotModel model = URDF::parse(d.urdf);
    // The streamed part is evaluated only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(model.warnings.empty()) << model.warnings.front();
    EXPECT_EQ(model.name, "mx58_halden");
    EXPECT_EQ(model.root, "base_link");
    EXPECT_EQ(model.links.size(), 17u);
    // In a tree each link except the root is the child of exactly one joint, so 17 links need 16
    // joints.
    EXPECT_EQ(model.joints.size(), 16u);
    EXPECT_EQ(model.materials.size(), 2u);

    // A mimic joint moves but takes its value from another joint, so it adds no degree of freedom.
    // The expected order is not alphabetical, which would put the gripper joint first.
    std::vector<std::string> dofs;
    for (const auto& [name, j] : model.joints)
      if (isMoving(j.type) && !j.mimic) dofs.push_back(name);
    EXPECT_EQ(dofs, (std::vector<std::string>{"joint_1", "joint_2", "joint_3", "joint_4", "joint_5", "joint_6",
                                              "gripper_right_joint"}));
    const Joint& left = *model.joints.get("gripper_left_joint");
    ASSERT_TRUE(left.mimic);
    EXPECT_EQ(left.mimic->joint, "gripper_right_joint");
    EXPECT_EQ(left.mimic->multiplier, 1);
    EXPECT_EQ(left.mimic->offset, 0);
    EXPECT_EQ(model.joints.get(d.gripper.joint)->type, JointType::prismatic);

    // The planning chain: walking up from the tip meets the six arm joints and reaches the base.
    std::vector<std::string> chain;
    // Each step looks for the joint whose child is the current link and goes on to its parent.
    // Inserting at the front turns the tip-to-base walk into a base-to-tip list. A link without a
    // parent joint ends the test instead of dereferencing end().
    for (std::string link = d.tip; link != d.base;) {
      auto it =
          std::find_if(model.joints.begin(), model.joints.end(), [&](const auto& e) { return e.second.child == link; });
      ASSERT_NE(it, model.joints.end()) << link;
      if (isMoving(it->second.type)) chain.insert(chain.begin(), it->first);
      link = it->second.parent;
    }
    EXPECT_EQ(chain, (std::vector<std::string>{"joint_1", "joint_2", "joint_3", "joint_4", "joint_5", "joint_6"}));

    // Every visual is a COLLADA file of the built-in assets.
    for (const auto& [name, link] : model.links) {
      for (const auto& v : link.visuals) EXPECT_TRUE(v.geom.filename.starts_with("package://tolvar/meshes/mx58/"));
    }
  }
}

// Home is "forearm level, tool pointing down": the tool-centre frame hangs below the wrist with z
// straight down and x along +X. The legacy numbering reaches the same pose mirrored across the x–z
// plane, because its joint_3 and joint_5 turn the other way for the same home values.
TEST(Builtin, ToolCentreAtHome) {
  struct Case {
    const char* id;
    V3 position;
  };
  // The mirroring is not exact to the last digit, 0.1104 against -0.1108, so each robot has its
  // own expected position.
  for (const Case& c : {Case{"mx58_2", {0.3977, 0.1104, 0.1477}}, Case{"mx58", {0.3981, -0.1108, 0.1477}}}) {
    SCOPED_TRACE(c.id);
    const auto& d = def(c.id);
    M4 tcp = tcpAtHome(d, URDF::parse(d.urdf));
    EXPECT_TRUE(test::v3Near(M4::getTranslation(tcp), c.position, 1e-3));
    EXPECT_TRUE(test::v3Near(M4::transformDirection(tcp, {0, 0, 1}), {0, 0, -1}, 1e-5));
    EXPECT_TRUE(test::v3Near(M4::transformDirection(tcp, {1, 0, 0}), {1, 0, 0}, 1e-5));
  }
}

// The left finger follows the right one through its mimic: at zero arm joints (all link frames
// parallel) the fingers' gap along Y shrinks by twice the main joint's travel.
TEST(Builtin, GripperClosesBothFingers) {
  const auto& d = def("mx58_2");
  RobotModel model = URDF::parse(d.urdf);
  // Only the main joint gets a value; the left finger has to move through its mimic. The expected
  // gap along Y is 0.116916 when open, 0.079416 halfway and 0.041916 when closed, while the offset
  // along Z stays at 0.0633.
  for (double v : {d.gripper.open, d.gripper.closed / 2, d.gripper.closed}) {
    auto poses = test::linkPoses(model, {{d.gripper.joint, v}});
    V3 right = M4::getTranslation(poses.at("gripper_right_v0_1"));
    V3 left = M4::getTranslation(poses.at("gripper_left_v0_1"));
    EXPECT_NEAR(left.y - right.y, 2 * 0.058458 - 2 * v, 1e-6) << v;
    EXPECT_NEAR(left.z - right.z, 2 * 0.03165, 1e-6) << v;
  }
}

// urdfdom reads the same text: same links and joints, and the tool-centre frame from its joint data
// lands where ours does.
TEST(Builtin, UrdfdomReadsTheSameRobot) {
#if !VANTOR_HAVE_URDFDOM
  VANTOR_SKIP_ABSENT("urdfdom is not installed");
#else
  for (const char* id : {"mx58_2", "mx58"}) {
    SCOPED_TRACE(id);
    const auto& d = def(id);
    auto peer = urdf::parseURDF(d.urdf);
    ASSERT_TRUE(peer);
    EXPECT_EQ(peer->links_.size(), 17u);
    EXPECT_EQ(peer->joints_.size(), 16u);
    auto home = homeOf(d);
    // Starts with the tool frame relative to the tip. The loop walks towards the base, so each
    // joint's transform is multiplied on from the left.
    M4 t = poseMat(d.tool.xyz, d.tool.rpy);
    for (auto link = peer->getLink(d.tip); link->name != d.base; link = link->getParent()) {
      const auto& j = *link->parent_joint;
      const auto& o = j.parent_to_joint_origin_transform;
      M4 origin = M4::translate(o.position.x, o.position.y, o.position.z) *
                  M4::fromQuat({o.rotation.x, o.rotation.y, o.rotation.z, o.rotation.w});
      // The rotation stands to the right of the origin because a URDF axis is given in the joint's
      // own frame. Joints that are not revolute add their origin alone.
      M4 motion =
          j.type == urdf::Joint::REVOLUTE ? axisAngleMat({j.axis.x, j.axis.y, j.axis.z}, home[j.name]) : M4::identity();
      t = origin * motion * t;
    }
    // The placement moves the whole robot, so it comes last and outermost; the legacy definition
    // has none.
    if (d.placement) t = poseMat(*d.placement) * t;
    EXPECT_TRUE(test::m4Near(t, tcpAtHome(d, URDF::parse(d.urdf)), 1e-5));
  }
#endif
}

}  // namespace
}  // namespace vantor
