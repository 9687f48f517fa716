/*
 * Checks how robot descriptions are read, repaired, ordered, copied and written, using short
 * documents built in the tests. The builders put links and joints together as XML text, the parser
 * turns it into a RobotModel, and the tests compare fields and the exact warnings in their order.
 * Input that can be repaired leaves a warning or a silent default, while input that cannot be used
 * throws an Error whose message is checked. Export is tested both as literal text and by parsing
 * it again. Parameterised suites hold the tables of similar cases.
 */
#include "engine/description/urdf.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <numbers>

#include "engine/core/error.h"
#include "engine/core/utf8_text.h"
#include "support/case_names.h"
#include "support/urdf_builders.h"
#include "support/urdf_compare.h"

namespace vantor {
namespace {

using test::jointXml;
using test::linkXml;
using test::parseBody;
using test::robotXml;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::StartsWith;

constexpr double kPi = std::numbers::pi;

// The names come out in the map's own iteration order, so a comparison with ElementsAre also
// checks that declaration order is kept.
std::vector<std::string> keys(const auto& map) {
  std::vector<std::string> out;
  for (const auto& [k, v] : map) out.push_back(k);
  return out;
}

// Flattens the traversal into strings such as "j3@1", meaning joint j3 at depth 1, so that
// sequence and depth are checked together.
std::vector<std::string> orderNames(const RobotModel& m) {
  std::vector<std::string> out;
  for (const OrderEntry& e : URDF::order(m)) out.push_back(e.joint + "@" + std::to_string(e.depth));
  return out;
}

// Only "base" is declared. The child link "tool" is created by validation, and since it has a
// parent joint it does not compete for the root.
TEST(Urdf, JointToUndeclaredLinkAddsEmptyLink) {
  RobotModel m = parseBody(linkXml("base") + jointXml("j1", "fixed", "base", "tool"));
  ASSERT_TRUE(m.links.contains("tool"));
  const Link& tool = *m.links.get("tool");
  EXPECT_TRUE(tool.visuals.empty() && tool.collisions.empty() && !tool.inertial);
  EXPECT_THAT(m.warnings, ElementsAre("link tool referenced by j1 was missing — added an empty link"));
  EXPECT_EQ(m.root, "base");
}

// The three bytes EF BB BF in front of the XML are skipped. A missing name and an empty one both
// become "robot", and entities in a name are decoded.
TEST(Urdf, NameDefaultsAndByteOrderMark) {
  EXPECT_EQ(URDF::parse("\xEF\xBB\xBF<robot><link name=\"a\"/></robot>").name, "robot");
  EXPECT_EQ(URDF::parse("<robot name=\"\"><link name=\"a\"/></robot>").name, "robot");
  EXPECT_EQ(URDF::parse("<robot name=\"arm &amp; co\"><link name=\"a\"/></robot>").name, "arm & co");
}

struct FatalCase {
  const char* name;
  std::string text;
  std::string message;  // exact, or the prefix when prefixOnly
  // Syntax errors are compared by their beginning only, since the column and the rest of the text
  // are not pinned down here.
  bool prefixOnly;
};

class UrdfFatal : public ::testing::TestWithParam<FatalCase> {};

TEST_P(UrdfFatal, Throws) {
  const FatalCase& c = GetParam();
  try {
    URDF::parse(c.text);
    // Reached only when parse returns normally. FAIL records the failure and leaves the test, so
    // the handler below sees nothing but errors from the parser.
    FAIL() << "no error for " << c.text;
  } catch (const Error& e) {
    if (c.prefixOnly)
      EXPECT_THAT(e.what(), StartsWith(c.message));
    else
      EXPECT_EQ(e.what(), c.message);
  }
}

// In JointLoop, a is the parent of b and b of a, so no link is left that could be the root.
// OnlyMaterials shows that other elements do not make up for missing links.
INSTANTIATE_TEST_SUITE_P(
    Cases, UrdfFatal,
    ::testing::Values(FatalCase{"UnclosedLink", "<robot><link name=\"a\"></robot>", "XML error, line 1, column ", true},
                      FatalCase{"NotXml", "not xml at all", "XML error, ", true},
                      FatalCase{"Empty", "", "XML error, ", true},
                      FatalCase{"RootNotRobot", "<model><link name=\"a\"/></model>", "root element must be <robot>", false},
                      FatalCase{"JointLoop",
                                robotXml(linkXml("a") + linkXml("b") + jointXml("j1", "fixed", "a", "b") +
                                         jointXml("j2", "fixed", "b", "a")),
                                "kinematic loop: every link has a parent", false},
                      FatalCase{"NoLinks", "<robot name=\"empty\"/>", "robot has no links", false},
                      FatalCase{"OnlyMaterials", "<robot name=\"m\"><material name=\"grey\"/></robot>",
                                "robot has no links", false}),
    test::ByName());

TEST(Urdf, XmlErrorNamesLineAndColumn) {
  try {
    URDF::parse("<robot>\n  <link name=\"a\">\n</robot>");
    FAIL();
  } catch (const Error& e) {
    EXPECT_THAT(e.what(), StartsWith("XML error, line 3, column "));
  }
}

// Covers the silent repairs of shapes: unusable sizes take defaults, a capsule becomes a cylinder,
// and visuals without a known shape are dropped. None of this adds a warning, as the last check
// shows.
TEST(Urdf, GeometryDefaultsAndShapes) {
  RobotModel m = parseBody(linkXml("a",
                                   "<visual><geometry><cylinder radius=\"0\" length=\"0.2\"/></geometry></visual>"
                                   "<visual><geometry><box size=\"1 abc\"/></geometry></visual>"
                                   "<visual><geometry><sphere radius=\"x\"/></geometry></visual>"
                                   "<visual><geometry><capsule radius=\"0.02\" length=\"0.3\"/></geometry></visual>"
                                   "<visual><geometry><mesh filename=\"package://p/m.stl\" scale=\"2 0 abc 7\"/>"
                                   "</geometry></visual>"
                                   "<visual><geometry><torus/></geometry></visual>"
                                   "<visual/>"
                                   "<collision name=\"c\"><origin xyz=\"1 2 3\" rpy=\"0.1\"/><geometry>"
                                   "<!-- first element counts --><box/></geometry></collision>"));
  const Link& a = *m.links.get("a");
  // Seven visuals are written, but the torus and the empty one are dropped, which leaves five. The
  // assertion also guards the indexing below.
  ASSERT_EQ(a.visuals.size(), 5u);
  EXPECT_EQ(a.visuals[0].geom.type, GeometryType::cylinder);
  // A radius of 0 counts as not given and becomes 0.05, while the valid length beside it is kept.
  EXPECT_EQ(a.visuals[0].geom.radius, 0.05);
  EXPECT_EQ(a.visuals[0].geom.length, 0.2);
  // Components are repaired one by one: "1 abc" keeps the 1, and both the word and the missing
  // third value become 0.1.
  EXPECT_EQ(a.visuals[1].geom.size, (V3{1, 0.1, 0.1}));
  EXPECT_EQ(a.visuals[2].geom.type, GeometryType::sphere);
  EXPECT_EQ(a.visuals[2].geom.radius, 0.05);
  EXPECT_EQ(a.visuals[3].geom.type, GeometryType::cylinder);
  EXPECT_EQ(a.visuals[3].geom.radius, 0.02);
  EXPECT_EQ(a.visuals[3].geom.length, 0.3);
  EXPECT_EQ(a.visuals[4].geom.filename, "package://p/m.stl");
  // Scale "2 0 abc 7" shows that a zero is kept here, unlike for a radius. The word becomes 1 and
  // the fourth value is ignored.
  EXPECT_EQ(a.visuals[4].geom.scale, (V3{2, 0, 1}));
  ASSERT_EQ(a.collisions.size(), 1u);
  EXPECT_EQ(a.collisions[0].name, "c");
  // A short rpy fills from the left, so "0.1" sets the roll and leaves the other two angles at 0.
  EXPECT_EQ(a.collisions[0].origin, (Pose{{1, 2, 3}, {0.1, 0, 0}}));
  // The XML comment in front of the box is not taken for the shape, and a box without a size gets
  // 0.1 on each side.
  EXPECT_EQ(a.collisions[0].geom.size, (V3{0.1, 0.1, 0.1}));
  EXPECT_TRUE(m.warnings.empty());
}

TEST(Urdf, InertialAndJointFields) {
  RobotModel m = parseBody(
      linkXml("a",
              "<inertial><origin xyz=\"0 0 0.1\"/><mass value=\"2.5\"/>"
              "<inertia ixx=\"1\" ixy=\"0.1\" ixz=\"0\" iyy=\"2\" iyz=\"junk\" izz=\"3\"/></inertial>") +
      linkXml("b") + linkXml("c") +
      jointXml("j1", "revolute", "a", "b",
               "<origin xyz=\"0 0 1\" rpy=\"0 1.5 0\"/><axis xyz=\"0 0 2\"/>"
               "<limit lower=\"-1\" upper=\"1\" effort=\"50\" velocity=\"3\"/>"
               "<safety_controller soft_lower_limit=\"-0.9\" k_position=\"10\"/><dynamics damping=\"0.5\"/>") +
      jointXml("j2", "revolute", "b", "c",
               "<axis xyz=\"0 0 0\"/><limit lower=\"-1\" upper=\"1\" velocity=\"1\"/>"
               "<mimic joint=\"j1\" multiplier=\"0\" offset=\"0.2\"/><safety_controller/>"));
  const Inertial& in = *m.links.get("a")->inertial;
  EXPECT_EQ(in.origin.xyz, (V3{0, 0, 0.1}));
  EXPECT_EQ(in.mass, 2.5);
  // The order is ixx, ixy, ixz, iyy, iyz, izz. The word given for iyz reads as 0 without a
  // warning.
  EXPECT_THAT(in.inertia, ElementsAre(1, 0.1, 0, 2, 0, 3));
  // Values read from the file are not marked as estimated. The mark matters for export, which
  // leaves estimated inertia out.
  EXPECT_FALSE(in.estimated);

  const Joint& j1 = *m.joints.get("j1");
  EXPECT_EQ(j1.origin, (Pose{{0, 0, 1}, {0, 1.5, 0}}));
  // The axis is scaled to unit length, so "0 0 2" becomes 0 0 1.
  EXPECT_EQ(j1.axis, (V3{0, 0, 1}));
  EXPECT_EQ(j1.limit->lower, -1);
  EXPECT_EQ(j1.limit->effort, 50);
  // The file gives no acceleration; it is derived as four times the velocity, here 4 × 3 = 12.
  EXPECT_EQ(j1.limit->accel, 12);
  EXPECT_EQ(j1.safety->lower, -0.9);
  // Only the lower soft limit is given, so the upper one reads as 0.
  EXPECT_EQ(j1.safety->upper, 0);
  EXPECT_EQ(j1.dynamics->damping, 0.5);
  EXPECT_EQ(j1.dynamics->friction, 0);
  EXPECT_FALSE(j1.mimic);

  const Joint& j2 = *m.joints.get("j2");
  // A zero axis has no direction to normalise and is kept as written instead of being replaced.
  EXPECT_EQ(j2.axis, (V3{0, 0, 0}));
  EXPECT_EQ(j2.mimic->joint, "j1");
  // An explicit 0 must survive. Only a missing multiplier turns into 1, which the next test
  // checks.
  EXPECT_EQ(j2.mimic->multiplier, 0);
  EXPECT_EQ(j2.mimic->offset, 0.2);
  // An empty safety_controller element still counts as present, because this joint has a limit.
  EXPECT_TRUE(j2.safety);
  EXPECT_TRUE(m.warnings.empty());
}

// The mimicked joint "x" does not exist in this model, yet parsing neither throws nor drops the
// mimic.
TEST(Urdf, MimicMultiplierDefaultsToOne) {
  RobotModel m = parseBody(linkXml("a") + linkXml("b") +
                           jointXml("j", "revolute", "a", "b", "<limit velocity=\"1\"/><mimic joint=\"x\"/>"));
  EXPECT_EQ(m.joints.get("j")->mimic->multiplier, 1);
}

// The joint has no limit element, so its soft limits are dropped. What decides is the element in
// the file, not the limit that a continuous joint is given later by default.
TEST(Urdf, SoftLimitsNeedALimit) {
  RobotModel m = parseBody(linkXml("a") + linkXml("b") +
                           jointXml("j", "continuous", "a", "b", "<safety_controller soft_lower_limit=\"-1\"/>"));
  EXPECT_FALSE(m.joints.get("j")->safety);
}

// One joint type with its limit element, followed by the limit expected once defaults are filled
// in and the number of warnings, which is 0 or 1.
struct LimitCase {
  const char* name;
  std::string type;
  std::string limitXml;
  double lower, upper, velocity, accel;
  bool continuous;
  int warnings;
};

class UrdfLimitDefaults : public ::testing::TestWithParam<LimitCase> {};

TEST_P(UrdfLimitDefaults, Completed) {
  const LimitCase& c = GetParam();
  RobotModel m = parseBody(linkXml("a") + linkXml("b") + jointXml("j", c.type, "a", "b", c.limitXml));
  const Joint& j = *m.joints.get("j");
  // Each case ends up with a limit, even those whose XML has none, so this guards the dereferences
  // below.
  ASSERT_TRUE(j.limit);
  EXPECT_DOUBLE_EQ(j.limit->lower, c.lower);
  EXPECT_DOUBLE_EQ(j.limit->upper, c.upper);
  EXPECT_DOUBLE_EQ(j.limit->velocity, c.velocity);
  EXPECT_DOUBLE_EQ(j.limit->accel, c.accel);
  EXPECT_EQ(j.limit->continuous, c.continuous);
  EXPECT_EQ(m.warnings.size(), size_t(c.warnings));
  if (c.warnings) {
    EXPECT_EQ(m.warnings[0], "joint j: no <limit>, using ±180°");
  }
}

// A velocity that is missing, zero or negative becomes 0.5 for a prismatic joint and π for the
// others, and the acceleration is four times the result: 0.5 gives 2, and 2 gives 8. Continuous
// joints get bounds of ±2π only when none are written, so -1 and 2 stay. A missing limit element
// warns for revolute and prismatic joints, but not for continuous ones.
INSTANTIATE_TEST_SUITE_P(
    Cases, UrdfLimitDefaults,
    ::testing::Values(
        LimitCase{"ContinuousWithVelocity", "continuous", "<limit effort=\"10\" velocity=\"2\"/>", -2 * kPi, 2 * kPi, 2, 8,
                  true, 0},
        LimitCase{"ContinuousWithoutLimit", "continuous", "", -2 * kPi, 2 * kPi, kPi, 4 * kPi, true, 0},
        LimitCase{"ContinuousWithBounds", "continuous", "<limit lower=\"-1\" upper=\"2\" velocity=\"1\"/>", -1, 2, 1, 4,
                  true, 0},
        LimitCase{"RevoluteWithoutLimit", "revolute", "", -kPi, kPi, kPi, 4 * kPi, false, 1},
        LimitCase{"PrismaticWithoutLimit", "prismatic", "", -kPi, kPi, 0.5, 2, false, 1},
        LimitCase{"PrismaticZeroVelocity", "prismatic", "<limit lower=\"0\" upper=\"0.3\" velocity=\"0\"/>", 0, 0.3, 0.5,
                  2, false, 0},
        LimitCase{"RevoluteNegativeVelocity", "revolute", "<limit lower=\"-1\" upper=\"1\" velocity=\"-3\"/>", -1, 1, kPi,
                  4 * kPi, false, 0},
        LimitCase{"FixedZeroVelocity", "fixed", "<limit velocity=\"0\"/>", 0, 0, kPi, 4 * kPi, false, 0}),
    test::ByName());

// This is the one type shown here that may have no limit after parsing, so code that reads limits
// has to test for it first. A fixed joint with a limit element keeps one, as FixedZeroVelocity
// shows.
TEST(Urdf, FixedJointWithoutLimitStaysWithout) {
  RobotModel m = parseBody(linkXml("a") + linkXml("b") + jointXml("j", "fixed", "a", "b"));
  EXPECT_FALSE(m.joints.get("j")->limit);
}

// An unknown type is changed to fixed in the model. Floating and planar joints keep their type and
// only warn that the simulation holds them fixed. Joints without a usable parent or child are left
// out altogether.
TEST(Urdf, JointTypeRepairs) {
  RobotModel m =
      parseBody(linkXml("a") + linkXml("b") + linkXml("c") + linkXml("d") + jointXml("j1", "hinge", "a", "b") +
                jointXml("j2", "floating", "a", "c") + jointXml("j3", "planar", "a", "d") +
                "<joint name=\"j4\" type=\"fixed\"><parent link=\"a\"/></joint>"
                "<joint name=\"j5\" type=\"fixed\"><parent link=\"a\"/><child link=\"\"/></joint>");
  EXPECT_EQ(m.joints.get("j1")->type, JointType::fixed);
  EXPECT_EQ(m.joints.get("j2")->type, JointType::floating);
  EXPECT_EQ(m.joints.get("j3")->type, JointType::planar);
  // j4 has no child element and j5 names an empty one; both count as missing, so neither joint
  // gets into the map.
  EXPECT_THAT(keys(m.joints), ElementsAre("j1", "j2", "j3"));
  EXPECT_THAT(m.warnings, ElementsAre("joint j1: unknown type \"hinge\", treated as fixed",
                                      "joint j2: floating joints are simulated as fixed",
                                      "joint j3: planar joints are simulated as fixed",
                                      "joint j4: missing parent or child", "joint j5: missing parent or child"));
}

// A later definition replaces the whole earlier one but keeps its place in the order. The second b
// has no visuals, so those of the first are gone, and j1 stays in front of j2 with its new type.
TEST(Urdf, DuplicatesReplaceInPlace) {
  RobotModel m = parseBody(linkXml("a") + linkXml("b", "<visual><geometry><box/></geometry></visual>") + linkXml("c") +
                           linkXml("b") + jointXml("j1", "fixed", "a", "b") + jointXml("j2", "fixed", "a", "c") +
                           jointXml("j1", "revolute", "a", "b"));
  EXPECT_THAT(keys(m.links), ElementsAre("a", "b", "c"));
  EXPECT_TRUE(m.links.get("b")->visuals.empty());
  EXPECT_THAT(keys(m.joints), ElementsAre("j1", "j2"));
  EXPECT_EQ(m.joints.get("j1")->type, JointType::revolute);
  // The missing limit is reported once, for the revolute j1 that remains. The replaced joint adds
  // no duplicate warning, unlike the link.
  EXPECT_THAT(m.warnings, ElementsAre("duplicate link b", "joint j1: no <limit>, using ±180°"));
}

// The chain of three links is declared first, so picking b0 shows that the size of a tree decides
// and not its position.
TEST(Urdf, DisconnectedTreesPickTheLargest) {
  std::string small = linkXml("s0") + linkXml("s1") + linkXml("s2") + jointXml("s1j", "fixed", "s0", "s1") +
                      jointXml("s2j", "fixed", "s1", "s2");
  std::string big;
  for (int i = 0; i < 5; ++i) big += linkXml("b" + std::to_string(i));
  // A star: the joints bj1 to bj4 all start at b0, which makes a tree of five links.
  for (int i = 1; i < 5; ++i) big += jointXml("bj" + std::to_string(i), "fixed", "b0", "b" + std::to_string(i));
  RobotModel m = parseBody(small + big);
  EXPECT_EQ(m.root, "b0");
  EXPECT_THAT(m.warnings, ElementsAre("2 disconnected trees; using \"b0\" as root"));

  // Export walks only the tree below the chosen root. The three small links are therefore gone
  // from the text, and reading it back finds a single tree with nothing to warn about.
  RobotModel back = URDF::parse(URDF::toXML(m));
  EXPECT_THAT(keys(back.links), ElementsAre("b0", "b1", "b2", "b3", "b4"));
  EXPECT_TRUE(back.warnings.empty());
}

// Links without joints are trees of one link each. With equal sizes the link declared first wins.
TEST(Urdf, DisconnectedTreesTieKeepsLinkOrder) {
  RobotModel m = parseBody(linkXml("x") + linkXml("y") + linkXml("z"));
  EXPECT_EQ(m.root, "x");
  EXPECT_THAT(m.warnings, ElementsAre("3 disconnected trees; using \"x\" as root"));
}

// Link c hangs below both a and b, so both trees have two links and the tie goes to a. Without j1,
// a stands alone and b with c is the larger tree.
TEST(Urdf, FinishAgainWarnsAgainAndRefreshesRoot) {
  RobotModel m = parseBody(linkXml("a") + linkXml("b") + linkXml("c") + jointXml("j1", "fixed", "a", "c") +
                           jointXml("j2", "fixed", "b", "c"));
  EXPECT_THAT(m.warnings,
              ElementsAre("link c has more than one parent joint", "2 disconnected trees; using \"a\" as root"));
  m.joints.erase("j1");
  // Cleared by hand so that the list below holds nothing but what finish adds. The complaint about
  // two parents has to be gone, as c now has one.
  m.warnings.clear();
  URDF::finish(m);
  EXPECT_EQ(m.root, "b");
  EXPECT_THAT(m.warnings, ElementsAre("2 disconnected trees; using \"b\" as root"));
}

// Joints are listed parent first, whatever their place in the file. j3 is declared before j1 but
// starts at l1, which only j1 reaches, so it comes after j1. Its whole branch, with j5, is
// finished before its sibling j4 begins.
TEST(Urdf, OrderIsDepthFirstInDeclarationOrder) {
  RobotModel m = parseBody(linkXml("base") + jointXml("j3", "fixed", "l1", "l3") +
                           jointXml("j1", "fixed", "base", "l1") + jointXml("j2", "fixed", "base", "l2") +
                           jointXml("j4", "fixed", "l1", "l4") + jointXml("j5", "fixed", "l3", "l5"));
  EXPECT_THAT(orderNames(m), ElementsAre("j1@0", "j3@1", "j5@2", "j4@1", "j2@0"));
}

TEST(Urdf, OrderSkipsCyclesAndWalksSharedLinksTwice) {
  // base → a → c, base → b → c (c reached twice), c → d, and d → a closes a cycle back onto the path.
  RobotModel m = parseBody(
      linkXml("base") + jointXml("ja", "fixed", "base", "a") + jointXml("jb", "fixed", "base", "b") +
      jointXml("jac", "fixed", "a", "c") + jointXml("jbc", "fixed", "b", "c") + jointXml("jcd", "fixed", "c", "d") +
      jointXml("jda", "fixed", "d", "a") + linkXml("lonely") + jointXml("jl", "fixed", "lonely2", "lonely3"));
  EXPECT_EQ(m.root, "base");
  // On the path through a, jda would lead back to a and is skipped. On the path through b, a is
  // not yet visited, so jda is listed at depth 3, and the walk ends there because jac leads back
  // to c.
  EXPECT_THAT(orderNames(m), ElementsAre("ja@0", "jac@1", "jcd@2", "jb@0", "jbc@1", "jcd@2", "jda@3"));
  // Export writes each reachable joint and link once.
  RobotModel back = URDF::parse(URDF::toXML(m));
  // Unlike the order above, export does write jda on its first visit to d, even though it leads
  // back to a link already written. On the second way into c through jbc nothing is repeated.
  EXPECT_THAT(keys(back.joints), ElementsAre("ja", "jac", "jcd", "jda", "jb", "jbc"));
  EXPECT_THAT(keys(back.links), ElementsAre("base", "a", "c", "d", "b"));
}

TEST(Urdf, ManySharedLinksCannotBlowUp) {
  // Each level reaches the next link by two joints: 2^40 paths to the last link.
  std::string body = linkXml("l0");
  // Joints p0 and q0 both go from l0 to l1, and so on up to l40, which makes 80 joints and 41
  // links.
  for (int i = 0; i < 40; ++i) {
    std::string a = "l" + std::to_string(i), b = "l" + std::to_string(i + 1);
    body += jointXml("p" + std::to_string(i), "fixed", a, b) + jointXml("q" + std::to_string(i), "fixed", a, b);
  }
  RobotModel m = parseBody(body + linkXml("other"));
  EXPECT_EQ(m.root, "l0");
  // The walk stops at the cap instead of listing each path. A model this size must return quickly
  // with exactly that many entries.
  EXPECT_EQ(URDF::order(m).size(), URDF::kMaxOrderEntries);

  // Export writes every joint and link once, so the text stays small and reads back the same tree.
  std::string text = URDF::toXML(m);
  EXPECT_LT(text.size(), 40'000u);
  RobotModel back = URDF::parse(text);
  EXPECT_EQ(back.joints.size(), 80u);
  // The separate link "other" is not reachable from l0, so it is missing from the export and 41
  // links remain.
  EXPECT_EQ(back.links.size(), 41u);
  // Both p39 and q39 end at l40, but the link is reported just once.
  EXPECT_EQ(std::count(back.warnings.begin(), back.warnings.end(), "link l40 has more than one parent joint"), 1);
}

// A visual that only names a global material gets its own copy of the colour, so editing one
// visual must not change another or the global entry.
TEST(Urdf, GlobalMaterialColourIsCopiedPerVisual) {
  RobotModel m = parseBody(
      "<material name=\"steel\"><color rgba=\"0.5 0.5 0.6 1\"/></material>"
      "<material name=\"bare\"/>" +
      linkXml("a",
              "<visual><geometry><box/></geometry><material name=\"steel\"/></visual>"
              "<visual><geometry><box/></geometry><material name=\"steel\"/></visual>"
              "<visual><geometry><box/></geometry><material name=\"steel\"><color rgba=\"1 0 0\"/></material></visual>"
              "<visual><geometry><box/></geometry><material name=\"bare\"/></visual>"
              "<visual><geometry><box/></geometry><material><color/></material></visual>") +
      "<material name=\"late\"><color rgba=\"0 1 0 1\"/></material>");
  // "bare" has no colour and is not stored. "late" is stored although it comes after the link.
  EXPECT_THAT(keys(m.materials), ElementsAre("steel", "late"));
  Link& a = *m.links.get("a");
  // Edits the copy in the first visual; the next two checks show that the second visual and the
  // global colour keep their values.
  a.visuals[0].material->color->at(0) = 0.9;
  EXPECT_EQ(*a.visuals[1].material->color, (Color{0.5, 0.5, 0.6, 1}));
  EXPECT_EQ(*m.materials.get("steel"), (Color{0.5, 0.5, 0.6, 1}));
  // A colour written inside the visual wins over the global one of the same name, and the missing
  // fourth component becomes 1.
  EXPECT_EQ(*a.visuals[2].material->color, (Color{1, 0, 0, 1}));
  EXPECT_EQ(a.visuals[3].material->name, "bare");
  // The name is kept but there is no global colour to copy, so the colour stays unset instead of
  // getting a default.
  EXPECT_FALSE(a.visuals[3].material->color);
  EXPECT_EQ(a.visuals[4].material->name, "");
  // A color element without rgba is different from no color element: it gives the default grey of
  // 0.7.
  EXPECT_EQ(*a.visuals[4].material->color, (Color{0.7, 0.7, 0.7, 1}));
}

// These elements are only counted. A gazebo element counts with or without a reference attribute.
TEST(Urdf, ExtrasAreCounted) {
  RobotModel m =
      parseBody(linkXml("a") + "<transmission/><transmission/><gazebo/><ros2_control/><gazebo reference=\"a\"/>");
  EXPECT_EQ(m.extras.transmissions, 2);
  EXPECT_EQ(m.extras.gazebo, 2);
  EXPECT_EQ(m.extras.ros2_control, 1);
}

// Chain a, b, c with two revolute joints, where j2 follows j1. The fixed joint jf also has a
// mimic, which the loop tests need, and its link f is not declared, so parsing this arm always
// adds a warning about f.
std::string passiveArm() {
  return linkXml("a") + linkXml("b") + linkXml("c") +
         jointXml("j1", "revolute", "a", "b", "<limit lower=\"-1\" upper=\"1\" velocity=\"1\"/>") +
         jointXml("j2", "revolute", "b", "c", "<limit lower=\"-1\" upper=\"1\" velocity=\"1\"/><mimic joint=\"j1\"/>") +
         jointXml("jf", "fixed", "a", "f", "<mimic joint=\"j1\"/>");
}

// An aim needs a known joint, a known link and exactly three numbers. The offset is less strict:
// the word "much" reads as 0 and the aim is kept.
TEST(Urdf, AimsKeptAndRejected) {
  RobotModel m = parseBody(passiveArm() +
                           "<wb_aim joint=\"j2\" link=\"a\" xyz=\"0.1 0.2 0.3\" offset=\"0.05\"/>"
                           "<wb_aim joint=\"j2\" link=\"a\" xyz=\"1 2 3\" offset=\"much\"/>"
                           "<wb_aim joint=\"jx\" link=\"a\" xyz=\"1 2 3\"/>"
                           "<wb_aim joint=\"j2\" link=\"f\" xyz=\"1 2 3\"/>"
                           "<wb_aim joint=\"j2\" link=\"a\" xyz=\"1 2\"/>"
                           "<wb_aim joint=\"j2\" link=\"a\" xyz=\"1 2 3 4\"/>"
                           "<wb_aim joint=\"j1\" link=\"a\" xyz=\"1 x 3\"/>");
  ASSERT_EQ(m.aims.size(), 2u);
  EXPECT_EQ(m.aims[0].xyz, (V3{0.1, 0.2, 0.3}));
  EXPECT_EQ(m.aims[0].offset, 0.05);
  EXPECT_EQ(m.aims[1].offset, 0);
  // The warning names only the joint, so different causes give the same text. The order of the
  // names below is what ties each warning to its element.
  const std::string bad = "\" ignored: unknown joint/link or bad xyz";
  // f is only added by validation, after the extension elements are read.
  EXPECT_THAT(m.warnings, ElementsAre("wb_aim on \"jx" + bad, "wb_aim on \"j2" + bad, "wb_aim on \"j2" + bad,
                                      "wb_aim on \"j2" + bad, "wb_aim on \"j1" + bad,
                                      "link f referenced by jf was missing — added an empty link"));
}

// A couple needs two known joints and both limits as numbers, with lower not above upper. Equal
// limits, 0.5 and 0.5, are accepted.
TEST(Urdf, CouplesKeptAndRejected) {
  RobotModel m = parseBody(passiveArm() +
                           "<wb_couple joint=\"j2\" ref=\"j1\" lower=\"-0.5\" upper=\"0.5\"/>"
                           "<wb_couple joint=\"j2\" ref=\"j1\" lower=\"0.5\" upper=\"0.5\"/>"
                           "<wb_couple joint=\"j2\" ref=\"jx\" lower=\"0\" upper=\"1\"/>"
                           "<wb_couple joint=\"j2\" ref=\"j1\" lower=\"1\" upper=\"0\"/>"
                           "<wb_couple joint=\"j2\" ref=\"j1\" upper=\"1\"/>"
                           "<wb_couple joint=\"j1\" ref=\"j2\" lower=\"low\" upper=\"1\"/>");
  ASSERT_EQ(m.couples.size(), 2u);
  EXPECT_EQ(m.couples[0].ref, "j1");
  EXPECT_EQ(m.couples[0].lower, -0.5);
  EXPECT_EQ(m.couples[1].upper, 0.5);
  const std::string bad = "\" ignored: unknown joint or bad limits";
  // Only the first four warnings are compared, because the one about link f from the shared arm
  // comes after them.
  EXPECT_THAT(std::vector(m.warnings.begin(), m.warnings.begin() + 4),
              ElementsAre("wb_couple on \"j2" + bad, "wb_couple on \"j2" + bad, "wb_couple on \"j2" + bad,
                          "wb_couple on \"j1" + bad));
}

struct LoopCase {
  const char* name;
  std::string element;
  std::string reason;  // empty: kept
};

class UrdfLoopElement : public ::testing::TestWithParam<LoopCase> {};

TEST_P(UrdfLoopElement, KeptOrIgnoredWithItsReason) {
  const LoopCase& c = GetParam();
  RobotModel m = parseBody(passiveArm() + c.element);
  // The shared arm causes this warning in each case. Removing it leaves only what the loop element
  // itself produced.
  std::erase(m.warnings, "link f referenced by jf was missing — added an empty link");
  if (c.reason.empty()) {
    // The streamed text is evaluated only when the check fails, so the first warning is not read
    // from an empty list.
    EXPECT_TRUE(m.warnings.empty()) << m.warnings[0];
    ASSERT_EQ(m.loops.size(), 1u);
  } else {
    EXPECT_THAT(m.warnings, ElementsAre("wb_loop ignored: " + c.reason));
    EXPECT_TRUE(m.loops.empty());
  }
}

// A valid distance between links a and c, reused so that in most cases only the joints attribute
// or the number of distances is at fault.
const std::string kDistance = "<distance link1=\"a\" xyz1=\"0 0 1\" link2=\"c\" xyz2=\"1 0 0\" length=\"0.5\"/>";

// Spaces around names are ignored, so " j2 " is one joint and a blank list is none. j1 fails for
// having no mimic and jf for not moving. UnknownJoint has two distances for its two names, so the
// count matches and only the name can be wrong. A missing length is refused like a zero one.
INSTANTIATE_TEST_SUITE_P(
    Cases, UrdfLoopElement,
    ::testing::Values(
        LoopCase{"Kept", "<wb_loop joints=\" j2 \">" + kDistance + "</wb_loop>", ""},
        LoopCase{"BlankJoints", "<wb_loop joints=\"  \">" + kDistance + "</wb_loop>", "it lists no joints"},
        LoopCase{"NoJoints", "<wb_loop>" + kDistance + "</wb_loop>", "it lists no joints"},
        LoopCase{"UnknownJoint", "<wb_loop joints=\"j2 jx\">" + kDistance + kDistance + "</wb_loop>",
                 "unknown joint \"jx\""},
        LoopCase{"JointWithoutMimic", "<wb_loop joints=\"j1\">" + kDistance + "</wb_loop>",
                 "\"j1\" must be a moving joint with a <mimic>"},
        LoopCase{"FixedJoint", "<wb_loop joints=\"jf\">" + kDistance + "</wb_loop>",
                 "\"jf\" must be a moving joint with a <mimic>"},
        LoopCase{"MoreDistancesThanJoints", "<wb_loop joints=\"j2\">" + kDistance + kDistance + "</wb_loop>",
                 "2 distances for 1 joints (they must match)"},
        LoopCase{"UnknownLink", "<wb_loop joints=\"j2\"><distance link1=\"a\" link2=\"zz\" length=\"1\"/></wb_loop>",
                 "a distance has an unknown link or a bad length"},
        LoopCase{"ZeroLength", "<wb_loop joints=\"j2\"><distance link1=\"a\" link2=\"c\" length=\"0\"/></wb_loop>",
                 "a distance has an unknown link or a bad length"},
        LoopCase{"NoLength", "<wb_loop joints=\"j2\"><distance link1=\"a\" link2=\"c\"/></wb_loop>",
                 "a distance has an unknown link or a bad length"}),
    test::ByName());

// Pins the written text exactly, including indentation, order and number format, so any change to
// the writer has to be made here as well.
TEST(Urdf, ExportFormat) {
  RobotModel m = parseBody(
      "<material name=\"blue&quot;\"><color rgba=\"0 0 1 1\"/></material>" +
      linkXml(
          "base",
          "<inertial><mass value=\"1\"/><inertia ixx=\"0.1\" iyy=\"0.2\" izz=\"0.3\"/></inertial>"
          "<visual name=\"shell\"><origin xyz=\"0 0 0.5\"/><geometry><mesh filename=\"m&lt;1&gt;.stl\"/></geometry>"
          "<material name=\"blue&quot;\"/></visual>"
          "<visual><geometry><mesh filename=\"m.stl\" scale=\"0.001 0.001 0.001\"/></geometry>"
          "<material name=\"none\"/></visual>"
          "<collision name=\"dropped\"><geometry><cylinder radius=\"0.1\" length=\"0.25\"/></geometry></collision>") +
      linkXml("tip",
              "<inertial><origin rpy=\"0 0 1\"/><mass value=\"0.5\"/></inertial>"
              "<collision><geometry><sphere radius=\"0.02\"/></geometry></collision>") +
      jointXml("spin", "continuous", "base", "mid",
               "<axis xyz=\"0 0 1\"/><limit effort=\"5\" velocity=\"2\"/><dynamics damping=\"0.1\"/>") +
      jointXml("weld", "fixed", "mid", "tip", "<origin xyz=\"1e-7 0 0\"/>") +
      "<wb_aim joint=\"spin\" link=\"base\" xyz=\"1 2 3\"/>"
      "<wb_couple joint=\"spin\" ref=\"spin\" lower=\"-1\" upper=\"1\"/>");
  // Marked as estimated, the inertia of tip must not appear in the output, although the input had
  // a mass for it.
  m.links.get("tip")->inertial->estimated = true;
  // Mimic and loop are set directly on the model after parsing, so the parser's checks do not
  // apply: the loop may list "spin", and "spin" may follow a fixed joint.
  m.joints.get("spin")->mimic = Mimic{"weld", 2, -0.5};
  m.loops.push_back({{"spin"}, {{"base", {0, 0, 1}, "tip", {0.5, 0, 0}, 0.25}}});
  // Each joint is followed by its child link, down from the root. A joint writes its origin even
  // when it is zero, while visuals, collisions and inertials leave it out. Also left out are a
  // mesh scale of 1, an aim offset of 0, collision names, the axis of a fixed joint and the bounds
  // of a continuous one.
  EXPECT_EQ(URDF::toXML(m),
            "<?xml version=\"1.0\"?>\n"
            "<!-- exported by Vantor -->\n"
            "<robot name=\"r\">\n"
            "  <material name=\"blue&quot;\"><color rgba=\"0 0 1 1\"/></material>\n"
            "  <link name=\"base\">\n"
            "    <inertial>\n"
            "      <mass value=\"1\"/>\n"
            "      <inertia ixx=\"0.1\" ixy=\"0\" ixz=\"0\" iyy=\"0.2\" iyz=\"0\" izz=\"0.3\"/>\n"
            "    </inertial>\n"
            "    <visual name=\"shell\">\n"
            "      <origin xyz=\"0 0 0.5\" rpy=\"0 0 0\"/>\n"
            "      <geometry>\n"
            "        <mesh filename=\"m&lt;1&gt;.stl\"/>\n"
            "      </geometry>\n"
            "      <material name=\"blue&quot;\"><color rgba=\"0 0 1 1\"/></material>\n"
            "    </visual>\n"
            "    <visual>\n"
            "      <geometry>\n"
            "        <mesh filename=\"m.stl\" scale=\"0.001 0.001 0.001\"/>\n"
            "      </geometry>\n"
            "      <material name=\"none\"></material>\n"
            "    </visual>\n"
            "    <collision>\n"
            "      <geometry>\n"
            "        <cylinder radius=\"0.1\" length=\"0.25\"/>\n"
            "      </geometry>\n"
            "    </collision>\n"
            "  </link>\n"
            "  <joint name=\"spin\" type=\"continuous\">\n"
            "    <parent link=\"base\"/>\n"
            "    <child link=\"mid\"/>\n"
            "    <origin xyz=\"0 0 0\" rpy=\"0 0 0\"/>\n"
            "    <axis xyz=\"0 0 1\"/>\n"
            "    <limit effort=\"5\" velocity=\"2\"/>\n"
            "    <dynamics damping=\"0.1\" friction=\"0\"/>\n"
            "    <mimic joint=\"weld\" multiplier=\"2\" offset=\"-0.5\"/>\n"
            "  </joint>\n"
            "  <link name=\"mid\">\n"
            "  </link>\n"
            "  <joint name=\"weld\" type=\"fixed\">\n"
            "    <parent link=\"mid\"/>\n"
            "    <child link=\"tip\"/>\n"
            "    <origin xyz=\"1e-7 0 0\" rpy=\"0 0 0\"/>\n"
            "  </joint>\n"
            "  <link name=\"tip\">\n"
            "    <collision>\n"
            "      <geometry>\n"
            "        <sphere radius=\"0.02\"/>\n"
            "      </geometry>\n"
            "    </collision>\n"
            "  </link>\n"
            "  <wb_aim joint=\"spin\" link=\"base\" xyz=\"1 2 3\"/>\n"
            "  <wb_couple joint=\"spin\" ref=\"spin\" lower=\"-1\" upper=\"1\"/>\n"
            "  <wb_loop joints=\"spin\">\n"
            "    <distance link1=\"base\" xyz1=\"0 0 1\" link2=\"tip\" xyz2=\"0.5 0 0\" length=\"0.25\"/>\n"
            "  </wb_loop>\n"
            "</robot>\n");
}

// Writing and reading must not lose precision, so the values include many digits, negative numbers
// and exponents from 1e-9 to 2e5, along with each of the revolute, prismatic, continuous and fixed
// types.
TEST(Urdf, RoundTripKeepsTheModel) {
  std::string body = "<material name=\"steel\"><color rgba=\"0.25 0.5 0.75 0.5\"/></material>" +
                     linkXml("base",
                             "<visual name=\"v\"><origin xyz=\"0.1 -0.2 0.3\" rpy=\"0.4 -0.5 0.6\"/>"
                             "<geometry><box size=\"0.3 0.2 0.1\"/></geometry><material name=\"steel\"/></visual>"
                             "<inertial><origin xyz=\"0 0 0.2\" rpy=\"0 0.1 0\"/><mass value=\"12.5\"/>"
                             "<inertia ixx=\"0.5\" ixy=\"-0.01\" ixz=\"0.02\" iyy=\"0.4\" iyz=\"0.003\" "
                             "izz=\"0.3\"/></inertial>");
  body += linkXml("l1",
                  "<collision name=\"c\"><geometry><mesh filename=\"package://p/l1.stl\" scale=\"1 2 3\"/>"
                  "</geometry></collision>");
  body += jointXml("j1", "revolute", "base", "l1",
                   "<origin xyz=\"0 0 0.333\" rpy=\"0.123456789 0 -1.5707963267948966\"/><axis xyz=\"1 1 0\"/>"
                   "<limit lower=\"-2.8973\" upper=\"2.8973\" effort=\"87\" velocity=\"2.175\"/>"
                   "<dynamics damping=\"0.3\" friction=\"0.01\"/>");
  // l2 to l5 are not declared as links, so the first parse adds them with warnings. Export writes
  // them out as links, which is why the model read back must have none.
  body += jointXml("j2", "prismatic", "l1", "l2", "<limit lower=\"0\" upper=\"0.04\" effort=\"20\" velocity=\"0.2\"/>");
  body += jointXml("j3", "prismatic", "l1", "l3",
                   "<limit lower=\"0\" upper=\"0.04\" effort=\"20\" velocity=\"0.2\"/>"
                   "<mimic joint=\"j2\" multiplier=\"-1\" offset=\"0.001\"/>");
  body += jointXml("j4", "continuous", "l2", "l4", "<axis xyz=\"0 0 -1\"/><limit effort=\"1\" velocity=\"6\"/>");
  body += jointXml("j5", "fixed", "l4", "l5", "<origin xyz=\"1e-9 2e5 -3.5\"/>");
  RobotModel m = parseBody(body);
  RobotModel back = URDF::parse(URDF::toXML(m));
  test::expectSameModel(m, back);
  EXPECT_TRUE(back.warnings.empty()) << back.warnings[0];
  // Exporting the model read back must give the same text again, so repeated saving does not let
  // numbers drift.
  EXPECT_EQ(URDF::toXML(back), URDF::toXML(m));
}

// Changes to links, joints and limits of the clone must not show in the source, and must leave the
// clone's other entries in place.
TEST(Urdf, CloneIsDeep) {
  RobotModel m = parseBody(linkXml("a", "<visual><geometry><box/></geometry></visual>") + linkXml("b") +
                           jointXml("j", "revolute", "a", "b"));
  RobotModel c = URDF::clone(m);
  c.links.get("a")->visuals.clear();
  c.joints.get("j")->limit->upper = 7;
  c.links.set("z", Link{"z", {}, {}, std::nullopt});
  EXPECT_EQ(m.links.get("a")->visuals.size(), 1u);
  // The joint has no limit element, so π is the default bound, and the 7 set in the clone must not
  // replace it.
  EXPECT_EQ(m.joints.get("j")->limit->upper, kPi);
  EXPECT_FALSE(m.links.contains("z"));
  EXPECT_TRUE(c.links.contains("a"));

  RobotModel assigned;
  // Plain assignment has to give separate storage too: "z" stays in the assigned model after it is
  // erased from its source.
  assigned = c;
  c.links.erase("z");
  EXPECT_TRUE(assigned.links.get("z"));
}

// The body is added after a link named "base". The message is the full expected text, apart from
// the file name in front.
struct RefusedCase {
  std::string body;
  std::string message;  // after "robot.urdf: "
};

class UrdfRefusedNumber : public ::testing::TestWithParam<RefusedCase> {};

// Numbers no robot has would overflow the kinematics, the dynamics and the drawing; they are
// refused with the file, the place and the number.
TEST_P(UrdfRefusedNumber, NamesFileAndPlace) {
  const std::string text = robotXml(linkXml("base") + GetParam().body);
  try {
    // The second argument is used only to name the source in messages; the text itself is passed
    // in and no such file is needed.
    URDF::parse(text, "robot.urdf");
    FAIL() << "parsed " << GetParam().body;
  } catch (const Error& e) {
    EXPECT_EQ(e.what(), "robot.urdf: " + GetParam().message);
  }
  // Without a file name the place alone.
  try {
    URDF::parse(text);
    FAIL();
  } catch (const Error& e) {
    EXPECT_EQ(e.what(), GetParam().message);
  }
}

// Shared end of the messages for lengths, angles and similar values, whose bound is 1e6. Effort
// has its own bound of 1e16, so that case spells its message out.
const std::string kRange = " is out of range (more than 1000000 either way)";

// The message quotes the number as written, so "NaN" keeps its capitals and 1e400 is shown
// although no double can hold it. In a list only the offending component is quoted: "1 1e7 1"
// reports 1e7. The place includes the name of a visual when it has one. A very long number is cut
// short with an ellipsis.
INSTANTIATE_TEST_SUITE_P(
    Cases, UrdfRefusedNumber,
    ::testing::Values(
        RefusedCase{jointXml("j2", "fixed", "base", "l", "<origin xyz=\"0 nan 0\"/>"),
                    "joint \"j2\" origin xyz: nan is not a finite number"},
        RefusedCase{jointXml("j2", "fixed", "base", "l", "<origin rpy=\"0 0 -inf\"/>"),
                    "joint \"j2\" origin rpy: -inf is not a finite number"},
        RefusedCase{jointXml("j2", "revolute", "base", "l", "<limit lower=\"-1e308\" upper=\"1\"/>"),
                    "joint \"j2\" limit lower: -1e308" + kRange},
        RefusedCase{jointXml("j2", "revolute", "base", "l", "<limit effort=\"1e400\" velocity=\"1\"/>"),
                    "joint \"j2\" limit effort: 1e400 is out of range (more than 10000000000000000 either way)"},
        RefusedCase{jointXml("j2", "revolute", "base", "l", "<axis xyz=\"0 0 NaN\"/>"),
                    "joint \"j2\" axis xyz: NaN is not a finite number"},
        RefusedCase{jointXml("j2", "revolute", "base", "l", "<mimic joint=\"j1\" multiplier=\"inf\"/>"),
                    "joint \"j2\" mimic multiplier: inf is not a finite number"},
        RefusedCase{linkXml("l", "<inertial><mass value=\"-2\"/></inertial>"),
                    "link \"l\" inertial mass value: -2 is negative"},
        RefusedCase{linkXml("l", "<inertial><mass value=\"nan\"/></inertial>"),
                    "link \"l\" inertial mass value: nan is not a finite number"},
        RefusedCase{linkXml("l", "<inertial><inertia ixx=\"1\" iyy=\"infinity\"/></inertial>"),
                    "link \"l\" inertial inertia iyy: infinity is not a finite number"},
        RefusedCase{linkXml("l", "<inertial><origin xyz=\"2e6 0 0\"/></inertial>"),
                    "link \"l\" inertial origin xyz: 2e6" + kRange},
        RefusedCase{linkXml("l", "<visual name=\"shell\"><origin xyz=\"1 2 3\" rpy=\"nan\"/>"
                                 "<geometry><box/></geometry></visual>"),
                    "link \"l\" visual \"shell\" origin rpy: nan is not a finite number"},
        RefusedCase{linkXml("l", "<collision><geometry><box size=\"1 1e7 1\"/></geometry></collision>"),
                    "link \"l\" collision geometry box size: 1e7" + kRange},
        RefusedCase{linkXml("l", "<visual><geometry><mesh filename=\"m.stl\" scale=\"1 1 "
                                 "100000000000000000000000000000000000\"/></geometry></visual>"),
                    "link \"l\" visual geometry mesh scale: 100000000000000000000000…" + kRange}));

// Converted models write 1e16 for an unbounded effort or velocity.
TEST(Urdf, TinyNumbersWordsAndUnboundedRatesAreNotRefused) {
  // The bounds themselves are still allowed, 1e6 for a position limit and 1e16 for effort and
  // velocity. A number too small for a double, such as 1e-400, reads as 0, and words fall back to
  // defaults instead of being refused.
  RobotModel m = parseBody(linkXml("base") + jointXml("j", "revolute", "base", "l",
                                                       "<origin xyz=\"1e-400 -0 abc\"/><limit lower=\"-1e6\" "
                                                       "upper=\"1e6\" effort=\"x\" velocity=\"1e16\"/>") +
                           jointXml("k", "revolute", "l", "m", "<limit effort=\"1e16\" velocity=\"1\"/>"));
  const Joint& j = *m.joints.get("j");
  EXPECT_EQ(j.origin.xyz, (V3{0, 0, 0}));
  EXPECT_EQ(j.limit->lower, -1e6);
  EXPECT_EQ(j.limit->upper, 1e6);
  EXPECT_EQ(j.limit->velocity, 1e16);
  EXPECT_EQ(m.joints.get("k")->limit->effort, 1e16);
}

// Bytes that are not UTF-8, raw or from character references, never reach a written document.
TEST(Urdf, InvalidUtf8BecomesReplacementCharacters) {
  // The byte ff is never valid in UTF-8, and c3 is a first byte with nothing after it. The
  // reference D800 is a surrogate, which has no valid UTF-8 form and becomes three invalid bytes.
  RobotModel m = URDF::parse(
      robotXml(linkXml("a\xff") + linkXml("b&#xD800;") + jointXml("j\xc3", "fixed", "a\xff", "b&#xD800;")));
  EXPECT_TRUE(m.links.contains("a\uFFFD"));
  EXPECT_TRUE(m.joints.contains("j\uFFFD"));
  // The name is repaired the same way in the link and in the joint's parent, so the two still
  // match and a is found as the root.
  EXPECT_EQ(m.root, "a\uFFFD");
  EXPECT_EQ(m.warnings.front(), "invalid UTF-8 replaced by U+FFFD");
  const std::string xml = URDF::toXML(m);
  EXPECT_TRUE(isValidUtf8(xml));
  // Each of the three bytes of the surrogate was replaced separately, hence three characters.
  // Parsing the export shows that the repaired names survive writing.
  EXPECT_TRUE(URDF::parse(xml).links.contains("b\uFFFD\uFFFD\uFFFD"));
}

struct VecCase {
  const char* name;
  std::string text;
  V3 expected;
};

class UrdfVec : public ::testing::TestWithParam<VecCase> {};

// The default 7 8 9 differs in each place, so the result shows which components were read and
// which fell back.
TEST_P(UrdfVec, ReadsFiniteComponents) { EXPECT_EQ(URDF::vec(GetParam().text, V3{7, 8, 9}), GetParam().expected); }

// A bad word uses up its position: "x 2 nan" gives 7, 2, 9. Only white space separates values, so
// "1,2,3" is one unreadable word and all three defaults remain. Infinity and nan fall back to the
// default here instead of raising an error.
INSTANTIATE_TEST_SUITE_P(Cases, UrdfVec,
                         ::testing::Values(VecCase{"Empty", "", {7, 8, 9}}, VecCase{"Three", "1 2 3", {1, 2, 3}},
                                           VecCase{"AnySpaceAndExtra", "  1\t2\n3  4", {1, 2, 3}},
                                           VecCase{"One", "1", {1, 8, 9}}, VecCase{"WordAndNan", "x 2 nan", {7, 2, 9}},
                                           VecCase{"SignsExponentInf", "+1 -2e-3 inf", {1, -0.002, 9}},
                                           VecCase{"Commas", "1,2,3", {7, 8, 9}}, VecCase{"Zeros", "0 0 0", {0, 0, 0}}),
                         test::ByName());

TEST(Urdf, ScalarAndExactReaders) {
  EXPECT_EQ(URDF::num("", 5), 5);
  // Zero counts as not given in this reader, which is why a radius of 0 gets a default. Values
  // where 0 has a meaning must not be read this way.
  EXPECT_EQ(URDF::num("0", 5), 5);
  EXPECT_EQ(URDF::num(" 2.5 ", 5), 2.5);
  // The whole text has to be a number apart from surrounding spaces, so a unit at the end gives
  // the default and not 2.5.
  EXPECT_EQ(URDF::num("2.5cm", 5), 5);
  EXPECT_EQ(URDF::toNumber("1 2"), std::nullopt);
  std::array<double, 3> v{};
  EXPECT_TRUE(URDF::exactVec(" 1 2 3 ", v));
  // Unlike vec, this reader fills nothing in and ignores nothing: two or four values are both
  // refused.
  EXPECT_FALSE(URDF::exactVec("1 2", v));
  EXPECT_FALSE(URDF::exactVec("1 2 3 4", v));
}

// The origin nested inside the first a comes earlier in the document but belongs to a, so it must
// not be taken for that of j.
TEST(Urdf, ElementHelpersSeeDirectChildrenOnly) {
  pugi::xml_document doc;
  ASSERT_TRUE(doc.load_string("<j><a><origin xyz=\"9 9 9\"/></a><origin xyz=\"1 2\" rpy=\"0 0 3\"/><a/></j>"));
  pugi::xml_node j = doc.child("j");
  EXPECT_EQ(URDF::origin(j), (Pose{{1, 2, 0}, {0, 0, 3}}));
  // The sibling after the first a is the origin element itself. It has no origin child of its own,
  // so the result is the zero pose.
  EXPECT_EQ(URDF::origin(URDF::child(j, "a").next_sibling()), Pose{});
  EXPECT_EQ(URDF::childs(j, "a").size(), 2u);
  EXPECT_EQ(URDF::childs(j, "origin").size(), 1u);
  // xyz exists only as an attribute, which does not count as a child, so an empty node is
  // returned.
  EXPECT_FALSE(URDF::child(j, "xyz"));
}

// Uses the overload that takes a loaded document, and expects the same steps after reading, such
// as choosing the root.
TEST(Urdf, ParsesAnXmlDocument) {
  pugi::xml_document doc;
  ASSERT_TRUE(doc.load_string(robotXml(linkXml("a") + linkXml("b") + jointXml("j", "fixed", "a", "b")).c_str()));
  RobotModel m = URDF::parse(doc);
  EXPECT_EQ(m.root, "a");
  EXPECT_EQ(m.joints.size(), 1u);
}

}  // namespace
}  // namespace vantor
