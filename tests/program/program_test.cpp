/*
 * Checks how a program's targets, text and work objects stay in step, and how a target becomes a
 * pose or joint values. Each engine test builds its own engine, changes it through the program or
 * its frames, and compares the result with the expected data, in several cases also with the
 * number of bus events sent. Target poses are stored relative to a work object, so the checks
 * multiply the work object's matrix by the pose to get back to the world. Joint values are indexed
 * through the robot's group dofs, because its joint vector may hold more than the arm.
 */
#include "engine/program/program.h"

#include <gtest/gtest.h>

#include <numbers>

#include "engine/app/engine.h"
#include "engine/core/bus_events.h"
#include "engine/core/error.h"
#include "engine/program/robot_lookup.h"
#include "engine/program/target_pose.h"
#include "support/ctl_robots.h"
#include "support/math_expect.h"

namespace vantor {
namespace {

using std::numbers::pi;

// Counts the change events on a bus. The handlers capture this, so an instance must stay where it
// was built, and it is declared after the engine so that its subscriptions end before the bus
// does.
struct Events {
  int targets = 0, text = 0;
  Events(Bus& bus) {
    subs.emplace_back(bus.on(ev::programTargets, [this] { ++targets; }));
    subs.emplace_back(bus.on(ev::programText, [this] { ++text; }));
  }
  std::vector<ScopedSubscription> subs;
};

WorkObject wobj(std::string name, V3 xyz, V3 rpy) {
  WorkObject u;
  u.name = std::move(name);
  u.xyz = xyz;
  u.rpy = rpy;
  return u;
}

TEST(Program, LoadTakesTextTargetsAndLoopButNeverFrames) {
  Engine e;
  Events ev(e.bus);
  e.frames.user.push_back(wobj("wobj1", {}, {}));
  e.program.text = "old";
  // There is no "text" here, so the old text stays. The number 1 counts as true for loop, and the
  // frames entry is ignored: the one work object remains.
  e.program.load(nlohmann::ordered_json::parse(R"({"targets": [{"name": "P1", "q": {}}], "frames": [], "loop": 1})"));
  EXPECT_EQ(e.program.text, "old");
  // Targets are found regardless of case: "p1" finds P1.
  ASSERT_NE(e.program.target("p1"), nullptr);
  EXPECT_TRUE(e.program.loop);
  EXPECT_EQ(e.frames.user.size(), 1u);
  EXPECT_EQ(ev.targets, 1);
  // Loading sends one event of each kind, even when the record held no text.
  EXPECT_EQ(ev.text, 1);
  // The other way round: missing targets are kept, but a missing loop falls back to false.
  e.program.load(nlohmann::ordered_json::parse(R"({"text": "home"})"));
  EXPECT_EQ(e.program.text, "home");
  EXPECT_EQ(e.program.targets.size(), 1u);
  EXPECT_FALSE(e.program.loop);
  ProgramRecord r = e.program.serialize();
  EXPECT_EQ(r.text, "home");
  EXPECT_EQ(r.targets.size(), 1u);
  // What is left out for its type is told in the log.
  e.program.load(nlohmann::ordered_json::parse(R"({"text": ["home"]})"));
  EXPECT_EQ(e.program.text, "home");
  ASSERT_FALSE(e.log.items().empty());
  EXPECT_EQ(e.log.items().back().level, LogLevel::warn);
  EXPECT_EQ(e.log.items().back().msg, "Program record: \"text\" must be a string, not an array (left out)");
}

TEST(Program, TeachStoresTheTcpInTheWorkObject) {
  Engine e;
  Events ev(e.bus);
  auto rb = test::planarArm();
  rb->q = {0.4, -0.7};
  // Turned about all three axes, so a wrong order of rotations or a swapped frame and pose would
  // show.
  const WorkObject w1 = wobj("wobj1", {0.5, 0.2, 0.1}, {0.1, 0.2, pi / 2});
  e.frames.user.push_back(w1);
  e.program.tpl.wobj = "wobj1";
  EXPECT_EQ(e.program.teach(*rb), "P1");
  const Target& t = e.program.targets.at(0);
  EXPECT_EQ(t.wobj, "wobj1");
  // A missing j1 reads as 0 and fails the comparison without dereferencing null.
  EXPECT_DOUBLE_EQ(t.q.get("j1") ? *t.q.get("j1") : 0, 0.4);
  EXPECT_TRUE(test::m4Near(poseMat(w1.xyz, w1.rpy) * poseMat(*t.pose), rb->tcp(), 1e-6));
  // The work object's orientation at teaching time is stored with the target, so a later turn of
  // the work object can be noticed.
  EXPECT_TRUE(test::v3Near(*t.wref, w1.rpy, 1e-6));
  EXPECT_EQ(e.log.items().back().msg, "Taught P1 in wobj1");
  EXPECT_EQ(ev.targets, 1);

  // Teaching again overwrites in place, keeps the work object and drops the taught orientation.
  e.program.teach(*rb, "Q", "wobj0");
  e.program.targets[0].taught = TaughtOrientation{};
  rb->q = {0.1, 0.2};
  // The template now names another work object. P1 must stay in wobj1 all the same, since the
  // template applies to new targets.
  e.program.tpl.wobj = "wobj0";
  // The name comes back as stored, P1, not as typed.
  EXPECT_EQ(e.program.teach(*rb, "p1"), "P1");
  ASSERT_EQ(e.program.targets.size(), 2u);
  EXPECT_EQ(e.program.targets[0].name, "P1");
  EXPECT_EQ(e.program.targets[0].wobj, "wobj1");
  EXPECT_FALSE(e.program.targets[0].taught);
  EXPECT_TRUE(test::m4Near(poseMat(w1.xyz, w1.rpy) * poseMat(*e.program.targets[0].pose), rb->tcp(), 1e-6));
  EXPECT_EQ(e.program.targets[1].wobj, "wobj0");
  // An unknown work object is the world.
  e.program.teach(*rb, "R", "gone");
  EXPECT_TRUE(test::m4Near(poseMat(*e.program.targets[2].pose), rb->tcp(), 1e-6));
}

TEST(Program, MoveToWobjKeepsTargetsInPlaceAndRewritesTheirMoves) {
  Engine e;
  Events ev(e.bus);
  e.frames.user.push_back(wobj("wobj1", {0.3, -0.1, 0.2}, {0, 0, pi / 3}));
  e.frames.user.push_back(wobj("wobj2", {-0.2, 0.4, 0}, {0.2, -0.1, 2.0}));
  Target a;
  a.name = "A";
  a.pose = Pose{{0.1, 0.2, 0.3}, {pi, 0.1, 0.5}};
  a.wobj = "wobj1";
  a.taught = TaughtOrientation{};
  Target b = a;
  b.name = "B";
  b.wobj = "WOBJ2";
  Target j;
  j.name = "J";
  Target lost = a;
  lost.name = "Lost";
  lost.wobj = "deleted";
  e.program.targets = {a, b, j, lost};
  // Just the moves that name A and carry a wobj argument may change. The rest are near misses: a
  // move to b without the argument, the longer name Ab, an A inside a comment and a move commented
  // out after wait. Spaces around the equals sign disappear in a rewritten argument.
  e.program.text =
      "movel A wobj=wobj1 z10\nmovej b\nMOVEL a, wobj = wobj1 # wobj=wobj1\n  movec B, A wobj=wobj1\n"
      "movel Ab wobj=wobj1\nmovel P wobj=wobj1 # A\nwait 1 # movel A wobj=x";
  // The world pose before the move; afterwards the stored numbers differ but this must not.
  const M4 before = *posePose(a, std::nullopt, e.frames);

  EXPECT_EQ(e.program.moveToWobj({"a", "b", "J", "Lost", "nobody"}, "nowhere"), 0);
  EXPECT_EQ(ev.targets, 0);
  EXPECT_EQ(e.program.moveToWobj({"b", "J", "Lost"}, "wobj2"), 0);  // already there, no pose, unresolved
  EXPECT_EQ(e.program.moveToWobj({"a"}, "wobj2"), 1);
  const Target& moved = e.program.targets[0];
  EXPECT_EQ(moved.wobj, "wobj2");
  EXPECT_FALSE(moved.taught);
  EXPECT_TRUE(test::v3Near(*moved.wref, {0.2, -0.1, 2.0}, 1e-6));
  EXPECT_TRUE(test::m4Near(*posePose(moved, std::nullopt, e.frames), before, 1e-6));
  EXPECT_EQ(e.program.text,
            "movel A wobj=wobj2 z10\nmovej b\nMOVEL a, wobj=wobj2 # wobj=wobj1\n  movec B, A wobj=wobj2\n"
            "movel Ab wobj=wobj1\nmovel P wobj=wobj1 # A\nwait 1 # movel A wobj=x");
  // Three calls were made but one moved something, so one event of each kind is expected.
  EXPECT_EQ(ev.targets, 1);
  EXPECT_EQ(ev.text, 1);
}

TEST(Program, RenamingAWorkObjectRenamesItsTargetsTextAndTemplate) {
  Engine e;
  Events ev(e.bus);
  e.frames.user.push_back(wobj("wobj1", {}, {}));
  Target t;
  t.name = "P1";
  // Written in another case than the work object's name, so that counting and renaming are shown
  // to ignore case.
  t.wobj = "WOBJ1";
  e.program.targets = {t};
  e.program.text = "movel P1 wobj=wobj1";
  e.program.tpl.wobj = "wobj1";
  EXPECT_EQ(e.frames.targetsIn("wobj1"), 1);
  EXPECT_TRUE(e.frames.rename(0, "table"));
  EXPECT_EQ(e.program.targets[0].wobj, "table");
  EXPECT_EQ(e.program.text, "movel P1 wobj=table");
  EXPECT_EQ(e.program.tpl.wobj, "table");
  EXPECT_EQ(ev.targets, 1);
  EXPECT_EQ(ev.text, 1);
}

TEST(TargetPose, ToolModesOfTheWorkObjectGiveTheOrientation) {
  Engine e;
  // A quarter turn about z carries the target's local x of 0.1 onto world y, giving (0.5, 0.1, 0).
  WorkObject u = wobj("wobj1", {0.5, 0, 0}, {0, 0, pi / 2});
  u.tool = WobjTool::custom;
  u.toolRpy = V3{pi, 0, 0};
  e.frames.user.push_back(u);
  Target t;
  t.name = "P";
  t.wobj = "wobj1";
  t.pose = Pose{{0.1, 0, 0}, {0, 0, 0}};
  M4 M = *posePose(t, std::nullopt, e.frames);
  EXPECT_TRUE(test::v3Near(M4::getTranslation(M), {0.5, 0.1, 0}, 1e-6));
  // The custom tool angles are the world orientation itself: neither the quarter turn of the work
  // object nor the target's own angles are added.
  EXPECT_TRUE(test::rotationNear(M, rpyToMat({pi, 0, 0}), 1e-6));
  // Read in the world instead, the work object's tool mode no longer applies.
  EXPECT_TRUE(test::m4Near(*posePose(t, "wobj0", e.frames), poseMat(t.pose->xyz, t.pose->rpy), 1e-6));
  // An unknown work object gives no pose here, while teaching into one falls back to the world.
  EXPECT_FALSE(posePose(t, "gone", e.frames));
}

TEST(TargetPose, TargetQReachesThePoseInTheTaughtConfiguration) {
  auto rb = test::loadMx58();
  ASSERT_TRUE(rb);
  Engine e;
  e.frames.user.push_back(wobj("wobj1", {0.1, 0.05, 0.02}, {0, 0, 0.3}));
  const std::vector<double> taught{0.3, -0.4, 0.6, 0.2, 0.7, -0.5};
  const std::vector<int>& dofs = rb->groupDofs();
  ASSERT_EQ(dofs.size(), 6u);
  // The joint vector has one entry per joint of the whole chain, so the six arm values are placed
  // through dofs and any others stay 0.
  std::vector<double> ref(static_cast<size_t>(rb->kin->n), 0.0);
  for (size_t i = 0; i < 6; ++i) ref[dofs[i]] = taught[i];
  rb->q = ref;
  e.program.teach(*rb, "P1", "wobj1");
  const Target& t = e.program.targets[0];

  // From a reference far from the taught joints, the seed still brings back the same arm configuration.
  std::vector<double> elsewhere(ref.size(), 0.0);
  auto seed = storedQ(t, *rb, elsewhere);
  for (size_t i = 0; i < 6; ++i) EXPECT_DOUBLE_EQ(seed[dofs[i]], taught[i]);
  // Inverse kinematics can have several answers for one pose. Starting from the stored joints, not
  // from the zeros passed in, is what selects the taught one.
  auto q = targetQ(t, std::nullopt, e.frames, *rb, elsewhere);
  ASSERT_TRUE(q);
  EXPECT_TRUE(test::m4Near(rb->tcp(*q), *targetPose(t, std::nullopt, e.frames, *rb, elsewhere), 1e-4));
  for (size_t i = 0; i < 6; ++i) EXPECT_NEAR((*q)[dofs[i]], taught[i], 1e-3);

  // A joint target is its stored joints; a pose out of reach or in an unknown work object has none.
  Target joints;
  joints.name = "J";
  joints.q = t.q;
  // Without a pose nothing is solved, so the joints must equal the seed exactly.
  EXPECT_EQ(*targetQ(joints, std::nullopt, e.frames, *rb, elsewhere), seed);
  EXPECT_TRUE(test::m4Near(*targetPose(joints, std::nullopt, e.frames, *rb, elsewhere), rb->tcp(seed), 1e-6));
  Target far = t;
  far.pose->xyz = {5, 0, 0};
  // A fixed seed makes the solver's random choices the same on each run, so the out-of-reach
  // result can be repeated.
  rb->kin->seedRandom(7);
  EXPECT_FALSE(targetQ(far, std::nullopt, e.frames, *rb, elsewhere));
  EXPECT_FALSE(targetQ(t, "gone", e.frames, *rb, elsewhere));
}

TEST(JointDof, ArmJointsCountFromOneInChainOrder) {
  auto rb = test::planarArm();
  EXPECT_EQ(jointDof(1, *rb->kin), rb->groupDofs()[0]);
  EXPECT_EQ(jointDof(2, *rb->kin), rb->groupDofs()[1]);
  // The numbers just outside the range 1 to 2, one on either side.
  for (int n : {0, 3}) {
    try {
      jointDof(n, *rb->kin);
      // Reached only if nothing was thrown. It records the failure without throwing, so the catch
      // below can't swallow it.
      ADD_FAILURE() << n;
    } catch (const Error& err) {
      EXPECT_EQ(std::string(err.what()), "joint " + std::to_string(n) + " doesn't exist (1 … 2)");
    }
  }
}

}  // namespace
}  // namespace vantor
