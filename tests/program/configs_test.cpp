// Robot configurations: every configuration found reaches the pose within the limits, the search
// repeats itself exactly, full-turn copies are marked, and Auto configuration chooses a posture
// from which the path runs, keeps MoveJ postures in mode "linear", changes nothing when it fails and
// can be undone. On the MX58 and on the UR5e and Panda of the fixture folder.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "engine/description/urdf.h"
#include "engine/program/configs.h"
#include "support/exec_support.h"
#include "support/kin_fixtures.h"
#include "support/machine_inputs.h"

namespace vantor::test {
namespace {

using ::testing::HasSubstr;

// Every configuration reaches T, lies within the limits, and no two are the same posture.
void expectSound(const RobotInstance& rb, const M4& T, const std::vector<Config>& found) {
  // With no configuration the loop below would check nothing and pass, so an empty result counts
  // as a failure here.
  ASSERT_FALSE(found.empty());
  EXPECT_LE(found.size(), Configs::MAX);
  for (size_t i = 0; i < found.size(); ++i) {
    SCOPED_TRACE("configuration " + std::to_string(i));
    // The joint values are put back through the robot's own TCP calculation, so a configuration
    // passes by where it really brings the tool, whatever the search claims about it.
    const M4 at = rb.tcp(found[i].q);
    EXPECT_LT(V3::dist(M4::getTranslation(at), M4::getTranslation(T)), 1e-3);
    EXPECT_LT(rotAngle(at, T), 1e-2);
    for (int d = 0; d < rb.kin->n; ++d) {
      // The slack of 1e-6 lets a joint that rests exactly on its limit pass despite rounding.
      const auto [lo, hi] = rb.kin->limits(d);
      EXPECT_GE(found[i].q[d], lo - 1e-6);
      EXPECT_LE(found[i].q[d], hi + 1e-6);
    }
    // Comparing only with the earlier entries covers each pair once: for three configurations the
    // pairs are 1-0, 2-0 and 2-1.
    for (size_t k = 0; k < i; ++k) EXPECT_FALSE(Configs::same(rb, found[i].q, found[k].q)) << "same as " << k;
  }
}

// The configurations of rb for the TCP at q: repeatable, sound, the seed's own posture first.
void checkFind(Engine& e, RobotInstance& rb, const std::vector<double>& q) {
  attachAtHome(e, rb);
  const M4 T = rb.tcp(q);
  // Both calls get the same pose and seed, and their joint values are then compared with exact
  // equality, so the search may not depend on anything that differs from one call to the next.
  const std::vector<Config> a = e.configs.find(rb, T, std::span<const double>(q));
  const std::vector<Config> b = e.configs.find(rb, T, std::span<const double>(q));
  ASSERT_EQ(a.size(), b.size());
  for (size_t i = 0; i < a.size(); ++i) EXPECT_EQ(a[i].q, b[i].q) << i;
  expectSound(rb, T, a);
  // T was computed from q, so q itself is a solution. The search has to list that posture first,
  // at a distance from the seed of nearly zero.
  EXPECT_TRUE(Configs::same(rb, a.front().q, q));
  EXPECT_LT(a.front().dist, 1e-3);
  // Distances must not decrease from one posture to the next, but only neighbours that are both no
  // full-turn copies are compared. In the order posture, copy, posture neither pair is checked.
  for (size_t i = 1; i < a.size(); ++i)
    if (!a[i].turn && !a[i - 1].turn) EXPECT_LE(a[i - 1].dist, a[i].dist + 1e-12);
}

std::unique_ptr<RobotInstance> fromUrdf(const ArmFile& arm) {
  return std::make_unique<RobotInstance>(std::make_shared<RobotModel>(URDF::parse(arm.text)), RobotConfig{});
}

TEST(Configs, CodeIsTheQuarterTurnOfEachJoint) {
  RobotInstance& rb = mx58();
  std::vector<double> q = rb.home;
  const double h = std::numbers::pi / 2;
  // The third and second values fix the rounding: -0.1 gives -1, so quarter turns are rounded down
  // and not toward zero, while a value 1e-12 short of a quarter turn already counts as 1. Exact
  // multiples such as -3h keep their own number.
  const std::vector<double> values{0, h - 1e-12, -0.1, 2 * h + 0.1, -3 * h, 4 * h};
  // The joints of the arm are reached through groupDofs, because their places in q need not be 0
  // to 5.
  for (size_t k = 0; k < rb.groupDofs().size(); ++k) q[rb.groupDofs()[k]] = values[k];
  EXPECT_EQ(Configs::code(rb, q), "(0, 1, -1, 2, -3, 4)");
}

TEST(Configs, MX58FindsRepeatableSoundConfigurations) {
  Engine e;
  RobotInstance& rb = mx58();
  e.ctl.safety = {};
  std::vector<double> q = rb.home;
  const std::vector<double> pose{0.4, -0.3, 0.9, 0.5, 0.8, -0.6};
  for (size_t k = 0; k < pose.size(); ++k) q[rb.groupDofs()[k]] = pose[k];
  checkFind(e, rb, q);
  // Several postures of the arm itself, not only copies.
  const std::vector<Config> found = e.configs.find(rb, rb.tcp(q), std::span<const double>(q));
  // Copies are left out of the count, so one posture repeated a turn away cannot make up the four.
  EXPECT_GE(std::count_if(found.begin(), found.end(), [](const Config& c) { return !c.turn; }), 4);
}

class ConfigsFixtures : public RobotFixturesTest {};

TEST_F(ConfigsFixtures, UR5eIsRepeatableAndSound) {
  auto arm = ur5eUrdf();
  ASSERT_TRUE(arm);
  auto rb = fromUrdf(*arm);
  // Declared after rb and so destroyed before it: the robot that checkFind attaches outlives the
  // engine.
  Engine e;
  std::vector<double> q(rb->kin->n, 0);
  const std::vector<double> pose{0.3, -1.2, 1.4, -1.6, -1.5, 0.4};
  for (size_t k = 0; k < pose.size(); ++k) q[rb->groupDofs()[k]] = pose[k];
  checkFind(e, *rb, q);
}

// The UR5e with its arm joints held to ±π and only its last wrist joint turning ±2π.
TEST_F(ConfigsFixtures, AWristOfTwoTurnsGivesEachPostureMarkedCopiesOneTurnAway) {
  auto arm = ur5eUrdf();
  ASSERT_TRUE(arm);
  RobotModel model = URDF::parse(arm->text);
  // The limits must change before the RobotInstance is built from the model. At ±π a joint has no
  // second value a turn away: 0.3 would become 6.58 or -5.98, both outside. Joints without a limit
  // are left as they are.
  for (auto& entry : model.joints) {
    Joint& j = entry.second;
    if (j.limit && j.name != "wrist_3_joint") {
      j.limit->lower = -std::numbers::pi;
      j.limit->upper = std::numbers::pi;
    }
  }
  auto rb = std::make_unique<RobotInstance>(std::make_shared<RobotModel>(std::move(model)), RobotConfig{});
  Engine e;
  std::vector<double> q(rb->kin->n, 0);
  const std::vector<double> pose{0.3, -1.2, 1.4, -1.6, -1.5, 0.4};
  for (size_t k = 0; k < pose.size(); ++k) q[rb->groupDofs()[k]] = pose[k];
  const std::vector<Config> found = e.configs.find(*rb, rb->tcp(q), std::span<const double>(q));
  expectSound(*rb, rb->tcp(q), found);
  // A list filled up to MAX might lack a copy only because there was no room for it, so the checks
  // for missing copies need a shorter one.
  ASSERT_LT(found.size(), Configs::MAX);
  const int wrist = rb->kin->dofIndex.at("wrist_3_joint");
  int postures = 0, turned = 0;
  for (const Config& c : found) {
    if (c.turn) {
      ++turned;
      continue;
    }
    ++postures;
    std::vector<double> w = c.q;
    // The turn goes toward the other side of zero, which keeps the result within ±2π: 0.4 becomes
    // -5.88, and -0.4 becomes 5.88.
    w[wrist] += w[wrist] > 0 ? -2 * std::numbers::pi : 2 * std::numbers::pi;
    const bool present =
        std::any_of(found.begin(), found.end(), [&](const Config& o) { return Configs::same(*rb, o.q, w); });
    EXPECT_TRUE(present) << "no copy of posture " << Configs::code(*rb, c.q);
  }
  EXPECT_GE(postures, 4);
  EXPECT_GT(turned, 0);
  // Every copy is a posture found with its wrist a whole turn away, and nothing else changed.
  for (const Config& c : found) {
    // This is the reverse of the loop above: that one asks for a copy of each posture, this one
    // for a posture behind each copy.
    if (!c.turn) continue;
    EXPECT_TRUE(std::any_of(found.begin(), found.end(), [&](const Config& o) {
      if (o.turn) return false;
      // The wrist gets a tolerance because adding a turn rounds. The other joints are compared
      // exactly, since a copy takes them over unchanged.
      bool ok = std::abs(std::abs(c.q[wrist] - o.q[wrist]) - 2 * std::numbers::pi) < 1e-9;
      for (int d : rb->groupDofs())
        if (d != wrist) ok = ok && c.q[d] == o.q[d];
      return ok;
    })) << Configs::code(*rb, c.q);
  }
}

TEST_F(ConfigsFixtures, PandaSevenJointsFindsRepeatableSoundConfigurations) {
  auto arm = pandaUrdf();
  ASSERT_TRUE(arm);
  auto rb = fromUrdf(*arm);
  Engine e;
  // Starting from home gives the joints outside the group a valid value, as the loop below writes
  // only those of the group.
  std::vector<double> q = rb->home;
  // Seven joints for a six-dimensional pose leave one free motion, so the solutions form a
  // continuum and repeatable results depend on how the search samples it.
  const std::vector<double> pose{0.2, -0.4, 0.1, -2.0, 0.2, 1.8, 0.6};
  for (size_t k = 0; k < pose.size() && k < rb->groupDofs().size(); ++k) q[rb->groupDofs()[k]] = pose[k];
  checkFind(e, *rb, q);
}

// A path whose MoveL cannot be followed from the stored posture of its first target, though it can
// from another posture of that target.
class AutoConfigTest : public ExecFixture {
protected:
  void SetUp() override {
    ExecFixture::SetUp();
    // Only A and B may remain, so that the results below depend on no other target.
    e.program.targets.clear();
    A = &pose("A", {0.41971666508451044, -0.24152741416147366, 0.09758910107023412},
              {3.3442299189766795, -0.3183580825191914, 0.04345790297435714});
    pose("B", {0.3065114415777654, -0.055335358602192464, 0.0784376610584629},
         {2.958978667741637, -0.23854321796771194, 0.5104446444321811});
    // From this posture the straight move to B cannot be followed, which is what makes mode
    // "linear" fail in the first test.
    setQ(*tgt(e.program.targets, "A"), {-2.016419542384199, 0.20234463408390535, 1.6462725882502147,
                                        0.4649045919119291, -1.8983271851164223, -0.4907180872611693});
    e.program.text = "movej A\nmovel B\n";
  }
  Target& pose(const std::string& name, const V3& xyz, const V3& rpy) {
    Target t;
    t.name = name;
    t.pose = Pose{xyz, rpy};
    e.program.targets.push_back(t);
    return e.program.targets.back();
  }
  // Values come in the order of the group's joints and are stored under the joint names.
  void setQ(Target& t, const std::vector<double>& q) {
    for (size_t k = 0; k < q.size(); ++k) t.q.set(rb->kin->dofs[rb->groupDofs()[k]].name, q[k]);
  }
  std::vector<double> qOf(const std::string& name) {
    return storedQ(*tgt(e.program.targets, name), *rb, rb->home);
  }
  Target* A = nullptr;
};

TEST_F(AutoConfigTest, AMoveLThatCannotRunFromOnePostureGetsAnother) {
  const std::vector<double> before = qOf("A");
  const AutoResult linear = e.configs.autoConfigure("", "linear");
  EXPECT_FALSE(linear.ok);
  EXPECT_THAT(linear.message, HasSubstr("no configuration can run line 2 (movel B)"));
  EXPECT_THAT(linear.message, HasSubstr("Nothing was changed."));
  EXPECT_EQ(qOf("A"), before);

  // Mode "all" may also change the MoveJ target, and a new posture for A solves the same program.
  const AutoResult all = e.configs.autoConfigure("", "all");
  ASSERT_TRUE(all.ok) << all.message;
  EXPECT_THAT(all.changed, ::testing::Contains("A"));
  EXPECT_FALSE(Configs::same(*rb, qOf("A"), before));
  // The program now runs through: the planner itself takes the MoveL from the new posture.
  start(e.program.text);
  runToEnd();
  EXPECT_EQ(lastError(), "");
  EXPECT_LT(V3::dist(tcp(), at("B")), 1e-3);
}

TEST_F(AutoConfigTest, LinearKeepsAReachableMoveJPosture) {
  // Another posture for the same pose of A, one from which the MoveL to B does run.
  setQ(*A, {0.6351505285749898, -0.1812175884078355, -1.6031124221841933, -0.2178045161069123, 1.1953020976521052,
            -1.0109319924523974});
  const std::vector<double> before = qOf("A");
  const AutoResult r = e.configs.autoConfigure("", "linear");
  ASSERT_TRUE(r.ok) << r.message;
  EXPECT_THAT(r.changed, ::testing::Not(::testing::Contains("A")));
  EXPECT_EQ(qOf("A"), before);
  const AutoResult dry = e.configs.autoConfigure("", "linear", {false, true});
  EXPECT_EQ(dry.message, "main: every move can be reached");
}

TEST_F(AutoConfigTest, AFailedRunChangesNothingAndUndoRestoresTheLastRun) {
  const std::vector<double> taught = qOf("A");
  ASSERT_TRUE(e.configs.autoConfigure("", "all").ok);
  // A copy of the targets after the successful run, to compare with once the next run has failed.
  const Targets configured = e.program.targets;
  // Three metres out is beyond the arm, so the run fails at its last move, after A and B have been
  // dealt with.
  pose("Far", {3, 0, 0.3}, {3.14, 0, 0});
  e.program.text = "movej A\nmovel B\nmovel Far\n";
  const AutoResult r = e.configs.autoConfigure("", "all");
  EXPECT_FALSE(r.ok);
  EXPECT_THAT(r.message, HasSubstr("line 3 (movel Far)"));
  for (const Target& t : configured) EXPECT_EQ(qOf(t.name), storedQ(t, *rb, rb->home)) << t.name;
  // The failed run must not replace the undo record: it still belongs to the successful run before
  // it.
  ASSERT_TRUE(e.configs.undo);
  EXPECT_EQ(e.configs.undo->path, "main");
  const std::vector<MenuEntry> menu = e.configs.menu("");
  ASSERT_EQ(menu.size(), 3u);
  EXPECT_EQ(menu[2].label, "Undo auto configuration");
  menu[2].run();
  // Undo goes back to the posture before the successful run, and the record is used up by it.
  EXPECT_EQ(qOf("A"), taught);
  EXPECT_FALSE(e.configs.undo);
}

TEST_F(AutoConfigTest, AutoAllConfiguresEveryPathAndSkipsAMainOfCalls) {
  e.program.text = "call Path_10\n\nproc Path_10\n  movej A\n  movel B\nendproc\n";
  const AutoResult r = e.configs.autoAll("all");
  ASSERT_TRUE(r.ok) << r.message;
  // The count of 1 shows that the main program, which only calls, is not taken as a path.
  EXPECT_THAT(r.message, HasSubstr("1 path configured. New configuration for A"));
  EXPECT_EQ(e.configs.undo->path, "all paths");
}

}  // namespace
}  // namespace vantor::test
