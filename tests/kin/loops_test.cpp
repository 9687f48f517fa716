// Closed loops on the delta robot fixture and on small invalid definitions.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/core/pose.h"
#include "engine/kin/kinematics.h"
#include "support/kin_fixtures.h"
#include "support/kin_urdf.h"

namespace vantor {
namespace {

// Checks how Kin closes kinematic loops, first on the delta robot and then on small definitions
// written inline. The delta tests parse the fixture, pick a group automatically and pose the robot
// through fk, which solves the loop and leaves its step count, Newton count and fail flag on the
// loop object. Because that state carries over between calls, the order of fk calls within a test
// matters. Results are judged against independent values: rod lengths, a closed-form height,
// finite differences or a known joint goal. A fixture that cannot be read records a failure here
// and yields empty text.
std::string deltaText() {
  auto text = test::readText(std::string(VANTOR_SOURCE_DIR) + "/tests/fixtures/delta.urdf");
  EXPECT_TRUE(text);
  return text.value_or("");
}

struct Delta {
  Delta() : kin(URDF::parse(deltaText())) {
    AutoGroup g = autoGroup(*kin.model, kin);
    kin.setGroup(g.base, g.tip);
  }
  KinLoop& loop() { return kin.loops->loops[0]; }
  // Goes through fk, so each call also updates the loop's counters and fail flag.
  V3 tool(const std::vector<double>& q) { return M4::getTranslation(kin.tcpMat(kin.fk(q), M4::identity())); }
  // Every rod's length error at the pose of q.
  double worstRod(const std::vector<double>& q) {
    // Carries both ends of each rod into the common frame by their links' poses and compares the
    // distance between them with the nominal length. The largest absolute error is returned, so
    // one open rod is enough to fail a check.
    Fk f = kin.fk(q);
    double worst = 0;
    for (const auto& d : kin.model->loops[0].distances) {
      V3 a = M4::transformPoint(kin.linkMat(f, d.link1), d.xyz1), b = M4::transformPoint(kin.linkMat(f, d.link2), d.xyz2);
      worst = std::max(worst, std::abs(V3::dist(a, b) - d.length));
    }
    return worst;
  }
  Kin kin;
};

// Returns -1 for an unknown name, which callers here pass on unchecked as an index.
int entry(const Kin& kin, const std::string& name) {
  for (int i = 0; i < static_cast<int>(kin.J.size()); ++i)
    if (kin.J[i].name == name) return i;
  return -1;
}

TEST(Loops, DeltaBuildsAndTheAutomaticGroupCountsTheLoopOnce) {
  Delta d;
  EXPECT_TRUE(d.kin.model->warnings.empty());
  EXPECT_TRUE(d.kin.warnings.empty());
  ASSERT_TRUE(d.kin.loops);
  EXPECT_EQ(d.kin.n, 3);
  EXPECT_EQ(d.kin.group.base, "base");
  EXPECT_EQ(d.kin.group.tip, "tool0");
  EXPECT_EQ(d.kin.group.dofs, (std::vector<int>{0, 1, 2}));
  // Of the three entries asked, only plate_x reports the loop's three drivers. If plate_y reported
  // them as well, a sum along the chain would exceed the three real degrees of freedom.
  EXPECT_EQ(d.kin.loops->chainDofs(entry(d.kin, "plate_x")), 3);
  EXPECT_EQ(d.kin.loops->chainDofs(entry(d.kin, "plate_y")), 0);
  EXPECT_EQ(d.kin.loops->chainDofs(entry(d.kin, "arm_1_joint")), 0);
  EXPECT_EQ(d.loop().drv.size(), 3u);
}

TEST(Loops, ContinuationStepsFollowTheSizeOfTheMove) {
  Delta d;
  // Closes the loop at zero first, so that the step count below measures a move of 0.05 from a
  // known pose.
  d.tool({0, 0, 0});
  const double plateAtRest = d.tool({0, 0, 0}).z;
  d.tool({0.05, 0, 0});
  // Read before worstRod, which calls fk again.
  EXPECT_EQ(d.loop().lastSteps, 1);
  EXPECT_FALSE(d.loop().fail);
  EXPECT_LT(d.worstRod({0.05, 0, 0}), Loops::TOL);

  // A fresh robot, so the move of 1.0 does not start from the 0.05 pose. It takes 10 steps where
  // 0.05 took one.
  Delta big;
  V3 t = big.tool({1.0, 0, 0});
  EXPECT_EQ(big.loop().lastSteps, 10);
  EXPECT_FALSE(big.loop().fail);
  EXPECT_LT(big.worstRod({1.0, 0, 0}), Loops::TOL);
  EXPECT_LT(t.z, plateAtRest);  // still hanging below the arms, the branch it started on
  EXPECT_LT(t.z, 0);
}

TEST(Loops, RepeatedPoseRunsNewtonOnce) {
  Delta d;
  std::vector<double> q{0.1, -0.2, 0.3};
  d.kin.fk(q);
  // The baseline is taken after the first solve, because the number of runs needed to reach this
  // pose from rest is not what is tested.
  long runs = d.loop().newtonRuns;
  for (int i = 0; i < 100; ++i) d.kin.fk(q);
  EXPECT_EQ(d.loop().newtonRuns, runs);
  // Small enough for a single continuation step, hence exactly one more run.
  q[1] += 0.01;
  d.kin.fk(q);
  EXPECT_EQ(d.loop().newtonRuns, runs + 1);
}

TEST(Loops, UnreachablePoseLeavesThePlateWhereItLastClosed) {
  // One rod of length 1 from a point carried along x by the slide d (at x = 0.6 + d) to a plate on a
  // passive vertical slide: the plate sits at z = −√(1 − (0.6 + d)²), and beyond d = 0.4 the rod
  // cannot reach.
  Kin kin(URDF::parse(test::urdfText(
      {{"d", "prismatic", "base", "carrier", "0.6 0 0", "0 0 0", "1 0 0"},
       {"z", "prismatic", "base", "plate", "0 0 -0.8", "0 0 0", "0 0 1", "<mimic joint=\"d\" multiplier=\"0\"/>"}},
      "<wb_loop joints=\"z\"><distance link1=\"carrier\" link2=\"plate\" length=\"1\"/></wb_loop>\n")));
  ASSERT_TRUE(kin.loops);
  // Only d is passed in: z is declared as a mimic, so its value comes from the loop and not from
  // the caller.
  auto plateZ = [&](double d) { return M4::getTranslation(kin.linkMat(kin.fk(std::vector<double>{d}), "plate")).z; };
  EXPECT_NEAR(plateZ(0.3), -std::sqrt(1 - 0.9 * 0.9), 1e-6);
  EXPECT_FALSE(kin.loops->loops[0].fail);
  // At d = 0.5 the carrier is at x = 1.1, beyond the rod's length of 1. The expected height is
  // still that of d = 0.3, about -0.436, so this check relies on the call before it.
  EXPECT_NEAR(plateZ(0.5), -std::sqrt(1 - 0.9 * 0.9), 1e-6);
  EXPECT_TRUE(kin.loops->loops[0].fail);
  // Back within reach the loop closes again, walking on from where it last closed.
  EXPECT_NEAR(plateZ(0.2), -std::sqrt(1 - 0.8 * 0.8), 1e-6);
  EXPECT_FALSE(kin.loops->loops[0].fail);
}

TEST(Loops, JacobianMatchesFiniteDifferences) {
  Delta d;
  std::vector<double> q{0.2, -0.1, 0.3};
  Jacobian jac = d.kin.jacobian(q, M4::identity());
  for (int c = 0; c < 3; ++c) {
    // The loop is solved only to a tolerance, and dividing by 2h = 0.002 magnifies that error 500
    // times, so a much smaller h would not give a better reference.
    const double h = 1e-3;
    std::vector<double> qp = q, qm = q;
    qp[c] += h;
    qm[c] -= h;
    V3 v = (d.tool(qp) - d.tool(qm)) * (1 / (2 * h));
    for (int r = 0; r < 3; ++r) EXPECT_NEAR(jac.J[r * 3 + c], v[r], 2e-4) << "row " << r << " col " << c;
    for (int r = 3; r < 6; ++r) EXPECT_NEAR(jac.J[r * 3 + c], 0, 1e-9);  // the plate only translates
  }
}

// The target is built from known joint values with the same identity tool, so a solution certainly
// exists. Comparing joints rather than poses also requires the solver to arrive at that same
// solution from zero.
TEST(Loops, IkDrivesThePlate) {
  Delta d;
  std::vector<double> goal{0.3, -0.2, 0.1};
  M4 target = d.kin.tcpMat(d.kin.fk(goal), M4::identity());
  IkResult r = d.kin.ik(target, std::vector<double>(3, 0.0), M4::identity());
  EXPECT_TRUE(r.ok);
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(r.q[i], goal[i], 1e-3);
}

TEST(Loops, KinematicDegreesOfFreedom) {
  Delta d;
  // The delta's degrees of freedom are 0, 1 and 2: the calls pass an empty list, the complete
  // list, and a list that lacks the index asked about.
  EXPECT_TRUE(d.kin.loops->kinematic(0, std::vector<int>{}));
  EXPECT_FALSE(d.kin.loops->kinematic(0, std::vector<int>{0, 1, 2}));
  EXPECT_TRUE(d.kin.loops->kinematic(2, std::vector<int>{0, 1}));
}

TEST(Loops, InvalidDefinitionsAreDroppedWithTheirWarning) {
  std::string joints = test::urdfText(
      {{"a", "revolute", "base", "arm"},
       {"s1", "prismatic", "base", "p1", "0 0 0", "0 0 0", "1 0 0", "<mimic joint=\"a\" multiplier=\"0\"/>"},
       {"s2", "prismatic", "p1", "p2", "0 0 0", "0 0 0", "0 1 0", "<mimic joint=\"a\" multiplier=\"0\"/>"}},
      "<wb_loop joints=\"s1 s2\"><distance link1=\"arm\" link2=\"p2\" length=\"1\"/></wb_loop>\n"
      "<wb_loop joints=\"s1\"><distance link1=\"arm\" link2=\"p2\" length=\"1\"/></wb_loop>\n"
      "<wb_loop joints=\"s2\"><distance link1=\"arm\" link2=\"p2\" xyz2=\"0 0 1\" length=\"1\"/></wb_loop>\n"
      "<wb_loop joints=\"s2\"><distance link1=\"arm\" link2=\"p2\" xyz2=\"0 0 1\" length=\"1\"/></wb_loop>\n");
  RobotModel model = URDF::parse(joints);
  // The count mismatch is reported by the parser in the model's own list, while the reused joint
  // below is reported by Kin. The rejected first definition names s1 and s2 without claiming them,
  // so the next two can still use them.
  EXPECT_NE(std::find(model.warnings.begin(), model.warnings.end(),
                      "wb_loop ignored: 1 distances for 2 joints (they must match)"),
            model.warnings.end());
  Kin kin(model);
  // s1 and s2 close one loop each; the last definition repeats s2.
  ASSERT_TRUE(kin.loops);
  EXPECT_EQ(kin.loops->loops.size(), 2u);
  EXPECT_EQ(kin.warnings, std::vector<std::string>{"wb_loop ignored: one of its joints is not a moving joint of the tree"});
}

// Without loops the pointer stays empty, and each joint carries -1 as its loop index.
TEST(Loops, ModelsWithoutLoopsHaveNone) {
  Kin kin(URDF::parse(test::urdfText(test::serialArm(3))));
  EXPECT_FALSE(kin.loops);
  for (const KinJoint& j : kin.J) EXPECT_EQ(j.loop.lp, -1);
}

}  // namespace
}  // namespace vantor
