// The robot instance: rebuild after model edits, the planning group and its fallback, home, the
// gripper found from finger joints, and the tool and payload given to the dynamics.
#include "engine/robot/robot_instance.h"

#include <gtest/gtest.h>

#include <numbers>

#include "engine/app/engine.h"
#include "engine/core/bus.h"
#include "engine/core/bus_events.h"
#include "engine/core/error.h"
#include "support/urdf_builders.h"

namespace vantor {
namespace {

using test::jointXml;
using test::linkXml;

// The default limits of ±3 contain zero, so a joint made without its own limits has 0 as its home
// value. Tests that need another home or a clamp at another value pass their own limits.
std::string revolute(const std::string& name, const std::string& parent, const std::string& child,
                     const std::string& xyz = "0 0 0.1", const std::string& limits = "lower=\"-3\" upper=\"3\"") {
  return jointXml(name, "revolute", parent, child,
                  "<origin xyz=\"" + xyz + "\"/><axis xyz=\"0 0 1\"/><limit " + limits + " effort=\"10\" velocity=\"1\"/>");
}

std::string prismatic(const std::string& name, const std::string& parent, const std::string& child,
                      const std::string& limits) {
  return jointXml(name, "prismatic", parent, child,
                  "<axis xyz=\"0 1 0\"/><limit " + limits + " effort=\"10\" velocity=\"0.1\"/>");
}

// base → l1 → l2 → tool0, with a hand on tool0 carrying two fingers that slide independently.
std::string armWithHand() {
  // Only the moving joints take a place in q: j1 is 0, j2 is 1, finger_left is 2 and finger_right
  // is 3. The fixed flange and hand_joint take none. The tests below index q by these numbers, so
  // a moving joint added here changes what they mean.
  return linkXml("base") + linkXml("l1") + linkXml("l2") + linkXml("tool0") + linkXml("hand") + linkXml("fl") +
         linkXml("fr") + revolute("j1", "base", "l1") + revolute("j2", "l1", "l2", "0.3 0 0") +
         jointXml("flange", "fixed", "l2", "tool0", "<origin xyz=\"0.2 0 0\"/>") +
         jointXml("hand_joint", "fixed", "tool0", "hand") +
         prismatic("finger_left", "hand", "fl", "lower=\"0\" upper=\"0.04\"") +
         prismatic("finger_right", "hand", "fr", "lower=\"0\" upper=\"0.04\"");
}

// Each call parses the body into a model of its own, so a test may edit its robot's model without
// touching another robot. The bus may be left out when no events are watched.
std::unique_ptr<RobotInstance> make(const std::string& body, RobotConfig cfg = {}, Bus* bus = nullptr) {
  return std::make_unique<RobotInstance>(std::make_shared<RobotModel>(test::parseBody(body)), std::move(cfg), bus);
}

TEST(RobotInstance, DefaultsFromTheModelAndCreatorOverrides) {
  auto rb = make(armWithHand());
  EXPECT_EQ(rb->id, "urdf:r");
  EXPECT_EQ(rb->name, "r");
  EXPECT_EQ(rb->tool.name, "tool0");
  EXPECT_EQ(rb->cfg.base, "base");
  EXPECT_EQ(rb->cfg.tip, "tool0");
  // The automatic group ends at tool0, so the fingers at 2 and 3 stay outside it, while q and qd
  // still cover all four joints.
  EXPECT_EQ(rb->groupDofs(), (std::vector<int>{0, 1}));
  EXPECT_EQ(rb->version, 1u);
  EXPECT_EQ(rb->q.size(), 4u);
  EXPECT_EQ(rb->qd, std::vector<double>(4, 0.0));

  RobotConfig cfg;
  cfg.id = "mine";
  cfg.name = "Arm";
  cfg.tool.mass = 2;  // the other tool fields keep their defaults
  auto named = make(armWithHand(), cfg);
  EXPECT_EQ(named->id, "mine");
  EXPECT_EQ(named->name, "Arm");
  EXPECT_EQ(named->tool.name, "tool0");
  EXPECT_EQ(named->tool.mass, 2);
  // The tool mass reaches the dynamics during construction, with no call to syncPayload().
  EXPECT_EQ(named->dyn->payload.mass, 2);
}

TEST(RobotInstance, HomeFromConfigElseZeroElseMiddleOfLimits) {
  RobotConfig cfg;
  cfg.home["j2"] = 0.5;
  auto rb = make(linkXml("a") + linkXml("b") + linkXml("c") + linkXml("d") +
                     revolute("j1", "a", "b", "0 0 0.1", "lower=\"0.5\" upper=\"1.5\"") + revolute("j2", "b", "c") +
                     revolute("j3", "c", "d", "0 0 0.1", "lower=\"-2\" upper=\"-1\""),
                 cfg);
  // j1 cannot reach zero, so it takes the middle of 0.5 to 1.5, which is 1.0. j2 has a configured
  // value of 0.5, which wins over its reachable zero. j3 takes the middle of -2 to -1, which is
  // -1.5.
  EXPECT_EQ(rb->home, (std::vector<double>{1.0, 0.5, -1.5}));
  EXPECT_EQ(rb->q, rb->home);
}

TEST(RobotInstance, RebuildAfterAnOriginEditKeepsJointValuesByName) {
  Engine engine;
  int rebuilt = 0;
  // The handler must be in place before the robot is made, because construction already sends one
  // event.
  engine.bus.on(ev::robotRebuilt, [&](const BusArgs& a) {
    EXPECT_NE(a.get<RobotInstance*>(0), nullptr);
    ++rebuilt;
  });
  auto rb = make(armWithHand(), {}, &engine.bus);
  rb->q = {0.3, -0.7, 0.01, 0.02};
  // The pose is taken before the edit, since the check further down compares the two tool
  // positions.
  const M4 before = rb->tcp();

  // Lengthen the second link by 0.1 m along its x axis and rebuild.
  rb->model->joints.get("j2")->origin.xyz.x += 0.1;
  // An edit to the model has no effect on the kinematics until rebuild() runs. It also raises the
  // version, here from 1 to 2.
  rb->rebuild();
  EXPECT_EQ(rb->q, (std::vector<double>{0.3, -0.7, 0.01, 0.02}));
  EXPECT_EQ(rb->version, 2u);
  EXPECT_EQ(rebuilt, 2);  // construction, then the edit
  // The flange moved by 0.1 m along l1's x axis, which j1 turned by 0.3 rad.
  V3 moved = M4::getTranslation(rb->tcp()) - M4::getTranslation(before);
  // The origin of j2 is given in l1's frame, so the shift turns with j1 but not with j2: about
  // 0.0955 in x and 0.0296 in y.
  EXPECT_NEAR(moved.x, 0.1 * std::cos(0.3), 1e-6);
  EXPECT_NEAR(moved.y, 0.1 * std::sin(0.3), 1e-6);

  // A renamed joint takes its home value; the others keep theirs; values are clamped.
  rb->q = {0.3, 5.0, 0.01, 0.02};
  auto node = rb->model->joints.get("j1");
  // The joint is copied before the erase below removes its entry from the model.
  Joint renamed = *node;
  renamed.name = "j1b";
  rb->model->joints.erase("j1");
  rb->model->joints.set("j1b", renamed);
  rb->rebuild();
  // The joint was taken out and set again under a new key, so its place in q is looked up by name
  // instead of assumed. The assertion comes first because at() throws on an unknown name.
  ASSERT_EQ(rb->kin->dofIndex.count("j1b"), 1u);
  // The 0.3 belonged to the name j1, and no value is stored under j1b, so the joint starts at its
  // home, 0.
  EXPECT_EQ(rb->q[rb->kin->dofIndex.at("j1b")], 0.0);
  // The value of 5.0 lies above j2's upper limit and is cut to 3.
  EXPECT_EQ(rb->q[rb->kin->dofIndex.at("j2")], 3.0);
  EXPECT_EQ(rb->q[rb->kin->dofIndex.at("finger_right")], 0.02);
}

TEST(RobotInstance, InvalidStoredGroupFallsBackToTheAutomaticOne) {
  auto reference = make(armWithHand());
  // Among the cases are a base that does not exist, a tip that does not exist, and a pair of real
  // links in the wrong order, where no chain leads from the base down to the tip.
  struct Case {
    const char *base, *tip;
  } cases[] = {{"nowhere", "tool0"}, {"base", "nowhere"}, {"tool0", "base"}, {"", ""}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.base) + " → " + c.tip);
    RobotConfig cfg;
    cfg.base = c.base;
    cfg.tip = c.tip;
    auto rb = make(armWithHand(), cfg);
    // The expected names come from autoGroup() on the robot's own model, so the test does not
    // repeat the rule for choosing them. The config must then hold the names in use, not the
    // rejected ones.
    AutoGroup expected = autoGroup(*rb->model, *rb->kin);
    EXPECT_EQ(rb->cfg.base, expected.base);
    EXPECT_EQ(rb->cfg.tip, expected.tip);
    EXPECT_EQ(rb->groupDofs(), reference->groupDofs());
  }
  // A valid group is kept as given: between l1 and l2 lies only j2, which has index 1.
  RobotConfig valid;
  valid.base = "l1";
  valid.tip = "l2";
  EXPECT_EQ(make(armWithHand(), valid)->groupDofs(), (std::vector<int>{1}));
}

TEST(RobotInstance, SetGroupRebuildsDynamicsAndKeepsState) {
  Engine engine;
  int changes = 0;
  engine.bus.on(ev::robotGroup, [&] { ++changes; });
  auto rb = make(armWithHand(), {}, &engine.bus);
  rb->q = {0.1, 0.2, 0.0, 0.0};
  // Only the address is kept, for the comparison below. setGroup() replaces the object, so this
  // pointer must not be followed afterwards.
  const Dyn* before = rb->dyn.get();
  // The same reversed pair that is silently replaced when it comes from a stored config is an
  // error when asked for directly. The throw leaves the version as it was and sends no event.
  EXPECT_THROW(rb->setGroup("tool0", "base"), Error);
  EXPECT_EQ(rb->version, 1u);
  EXPECT_EQ(changes, 0);
  // Starting at l1 leaves j1 out, so the group and the dynamics shrink to the single joint j2.
  rb->setGroup("l1", "tool0");
  EXPECT_EQ(rb->cfg.base, "l1");
  EXPECT_EQ(rb->groupDofs(), (std::vector<int>{1}));
  EXPECT_NE(rb->dyn.get(), before);
  EXPECT_EQ(rb->dyn->size(), 1u);
  EXPECT_EQ(rb->version, 2u);
  EXPECT_EQ(changes, 1);
  // q belongs to the whole robot and not to the group, so a change of group leaves all four values
  // alone, including that of j1.
  EXPECT_EQ(rb->q, (std::vector<double>{0.1, 0.2, 0.0, 0.0}));
}

TEST(RobotInstance, IndependentFingersBecomeMainAndFollower) {
  auto rb = make(armWithHand());
  // No gripper is configured here; it is built from the finger joints, with the first as the main
  // joint and the second as its follower.
  ASSERT_TRUE(rb->cfg.gripper);
  EXPECT_EQ(rb->cfg.gripper->joint, "finger_left");
  EXPECT_EQ(rb->cfg.gripper->open, 0.04);
  EXPECT_EQ(rb->cfg.gripper->closed, 0);
  ASSERT_EQ(rb->cfg.gripper->follow.size(), 1u);
  EXPECT_EQ(rb->cfg.gripper->follow[0].joint, "finger_right");
  // The list puts the main joint first and the followers after it, so index 1 is finger_right with
  // its own open value.
  auto list = RobotInstance::gripList(rb->cfg.gripper);
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[0].joint, "finger_left");
  EXPECT_EQ(list[1].open, 0.04);
  // Index 2 is finger_left, the main joint, and the gripper's value is read from that joint alone.
  rb->q[2] = 0.03;
  EXPECT_EQ(rb->gripperValue(), 0.03);

  // Without finger joints the gripper and its value are both unset, and gripList() accepts the
  // unset gripper and returns an empty list.
  auto bare = make(linkXml("a") + linkXml("b") + revolute("j", "a", "b"));
  EXPECT_FALSE(bare->cfg.gripper);
  EXPECT_FALSE(bare->gripperValue());
  EXPECT_TRUE(RobotInstance::gripList(bare->cfg.gripper).empty());
}

TEST(RobotInstance, StoredGripperKeepsItsValuesAndDropsVanishedFollowers) {
  RobotConfig cfg;
  // The stored main joint is the one that would not be picked automatically, and 0.03 and 0.01
  // differ from the limits of 0 and 0.04, so a gripper that was found anew would fail these
  // checks.
  cfg.gripper = Gripper{"finger_right", 0.03, 0.01, {{"finger_left", 0.03, 0.01}, {"gone", 1, 0}}};
  auto rb = make(armWithHand(), cfg);
  EXPECT_EQ(rb->cfg.gripper->joint, "finger_right");
  EXPECT_EQ(rb->cfg.gripper->open, 0.03);
  ASSERT_EQ(rb->cfg.gripper->follow.size(), 1u);
  EXPECT_EQ(rb->cfg.gripper->follow[0].joint, "finger_left");

  // A stored main joint that is no longer a degree of freedom: the fingers are found again.
  cfg.gripper = Gripper{"gone", 1, 0, {}};
  // The stored gripper is dropped as a whole, and the result is the automatic choice again.
  auto found = make(armWithHand(), cfg);
  EXPECT_EQ(found->cfg.gripper->joint, "finger_left");
}

TEST(RobotInstance, FingerDefaultsByJointKind) {
  auto rb = make(linkXml("a") + linkXml("b") + linkXml("c") + linkXml("d") + linkXml("e") + linkXml("f") +
                 prismatic("p_both", "a", "b", "lower=\"-0.02\" upper=\"0.03\"") +
                 prismatic("p_neg", "a", "c", "lower=\"-0.03\" upper=\"-0.01\"") +
                 revolute("knuckle", "a", "d", "0 0 0", "lower=\"-0.2\" upper=\"0.8\"") +
                 jointXml("spin", "continuous", "a", "e", "<axis xyz=\"0 0 1\"/>") + jointXml("fix", "fixed", "a", "f"));
  // A sliding finger opens at its upper limit and closes at zero, or at the nearest value its
  // limits allow: p_neg runs from -0.03 to -0.01, so it closes at -0.01 as well. A revolute finger
  // opens at its lower limit and closes at its upper one. Continuous and fixed joints get zero for
  // both.
  struct Case {
    const char* joint;
    double open, closed;
  } cases[] = {{"p_both", 0.03, 0}, {"p_neg", -0.01, -0.01}, {"knuckle", -0.2, 0.8}, {"spin", 0, 0}, {"fix", 0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.joint);
    GripJoint g = rb->gripJoint(c.joint);
    EXPECT_EQ(g.joint, c.joint);
    EXPECT_DOUBLE_EQ(g.open, c.open);
    EXPECT_DOUBLE_EQ(g.closed, c.closed);
  }
}

TEST(RobotInstance, PayloadIsTheMassWeightedToolAndPart) {
  RobotConfig cfg;
  cfg.tool = {"grip", V3{0, 0, 0.1}, V3{}, 1.0, V3{0, 0, 0.1}};
  auto rb = make(armWithHand(), cfg);
  rb->payload = {3.0, {0.2, 0, 0.2}};
  // Changes to the tool or the part reach the dynamics only through this call.
  rb->syncPayload();
  EXPECT_DOUBLE_EQ(rb->dyn->payload.mass, 4.0);
  // One kilogram at z 0.1 and three at (0.2, 0, 0.2) give x = 3 × 0.2 / 4 = 0.15 and z = (0.1 +
  // 0.6) / 4 = 0.175. The tool's own offset of 0.1 is not added to either point.
  EXPECT_NEAR(V3::dist(rb->dyn->payload.cog, {0.15, 0, 0.175}), 0, 1e-12);
  rb->tool.mass = 0;
  rb->payload.mass = 0;
  rb->syncPayload();
  // With no mass at all the weighted mean would divide by zero; the centre is the origin instead.
  EXPECT_EQ(rb->dyn->payload.cog, V3{});
}

TEST(RobotInstance, PlacementAndToolMoveTheTcp) {
  RobotConfig cfg;
  cfg.tool.xyz = V3{0, 0, 0.05};
  auto rb = make(armWithHand(), cfg);
  rb->q = {0, 0, 0, 0};
  // At zero: j1 at z 0.1, j2 0.3 along x, the flange 0.2 further, the tool 0.05 up.
  V3 t = M4::getTranslation(rb->tcp());
  EXPECT_NEAR(V3::dist(t, {0.5, 0, 0.15}), 0, 1e-6);
  rb->placement = {{1, 2, 0}, {0, 0, std::numbers::pi / 2}};
  // The placement is a plain field, and this call carries it over to the poses that tcp() returns.
  rb->applyPlacement();
  t = M4::getTranslation(rb->tcp());
  // The quarter turn about z carries the 0.5 along x over to y, so (0.5, 0, 0.15) becomes (0, 0.5,
  // 0.15), and the shift by (1, 2, 0) is added after it.
  EXPECT_NEAR(V3::dist(t, {1, 2.5, 0.15}), 0, 1e-6);
}

}  // namespace
}  // namespace vantor
