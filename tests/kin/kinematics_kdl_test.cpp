// Forward kinematics and the Jacobian against orocos-KDL on the real arms of the fixture folder, and
// inverse kinematics checked by posing its answers again: local IK against KDL's solver from the
// same seeds, global IK on a thousand reachable targets per arm.
#include <gtest/gtest.h>

#include <cstdio>
#include <random>

#include "engine/core/pose.h"
#include "engine/kin/kinematics.h"
#include "support/kin_fixtures.h"
#include "support/machine_inputs.h"

#if VANTOR_HAVE_KDL && VANTOR_HAVE_URDFDOM
#include <kdl/chainfksolverpos_recursive.hpp>
#include <kdl/chainiksolverpos_lma.hpp>
#include <kdl/chainjnttojacsolver.hpp>

#include "support/kdl_chain.h"
#endif

namespace vantor {
namespace {

using test::ArmFile;

std::vector<ArmFile> arms() { return test::fixtureArms(); }

struct Arm {
  explicit Arm(const ArmFile& f) : kin(URDF::parse(f.text)) {
    AutoGroup g = autoGroup(*kin.model, kin);
    kin.setGroup(g.base, g.tip);
  }
  // A joint vector with every degree of freedom uniform in its limits (at most one turn each way).
  std::vector<double> randomQ(std::mt19937_64& rng) const {
    std::vector<double> q(kin.n, 0.0);
    for (int d = 0; d < kin.n; ++d) {
      auto [lo, hi] = kin.limits(d);
      q[d] = std::uniform_real_distribution<double>(std::max(lo, -M_PI), std::min(hi, M_PI))(rng);
    }
    return q;
  }
  Kin kin;
};

double rotationDistance(const M4& a, const M4& b) { return V3::len(Kin::poseError(a, b).er); }

// Whether q puts the tool within tolP and tolR of the target with every group joint within its limits.
bool solves(const Kin& kin, const M4& target, std::span<const double> q, double tolP, double tolR) {
  for (int d : kin.group.dofs) {
    auto [lo, hi] = kin.limits(d, q);
    if (q[d] < lo - 1e-12 || q[d] > hi + 1e-12) return false;
  }
  PoseErr e = Kin::poseError(target, kin.tcpMat(kin.fk(q), M4::identity()));
  return V3::len(e.ep) < tolP && V3::len(e.er) < tolR;
}

// Stops a test that compares with KDL where KDL, or urdfdom that reads its chains, is not installed.
#if !VANTOR_HAVE_KDL
#define VANTOR_NEEDS_KDL() VANTOR_SKIP_ABSENT("orocos-KDL is not installed")
#elif !VANTOR_HAVE_URDFDOM
#define VANTOR_NEEDS_KDL() VANTOR_SKIP_ABSENT("urdfdom is not installed (the KDL chains are read through it)")
#else
#define VANTOR_NEEDS_KDL() (void)0
#endif

TEST(KinematicsKdl, FkAndJacobianAgreeOnRandomConfigurations) {
  if (!test::robotFixtures()) VANTOR_SKIP_ABSENT(test::kNoRobotFixtures);
  VANTOR_NEEDS_KDL();
#if VANTOR_HAVE_KDL && VANTOR_HAVE_URDFDOM
  auto files = arms();
  for (const ArmFile& f : files) {
    SCOPED_TRACE(f.name);
    Arm arm(f);
    const Kin& kin = arm.kin;
    KDL::Chain chain = test::kdlChain(f.text, kin.model->root, kin.group.tip);
    ASSERT_EQ(chain.getNrOfJoints(), static_cast<unsigned>(kin.group.n));
    KDL::ChainFkSolverPos_recursive fkSolver(chain);
    KDL::ChainJntToJacSolver jacSolver(chain);
    KDL::JntArray qk(chain.getNrOfJoints());
    KDL::Frame fk;
    KDL::Jacobian jk(chain.getNrOfJoints());
    std::mt19937_64 rng(7);
    Jacobian jac;
    double worstP = 0, worstR = 0, worstJ = 0;
    for (int trial = 0; trial < 1000; ++trial) {
      std::vector<double> q = arm.randomQ(rng);
      for (int k = 0; k < kin.group.n; ++k) qk(k) = q[kin.group.dofs[k]];
      ASSERT_GE(fkSolver.JntToCart(qk, fk), 0);
      ASSERT_GE(jacSolver.JntToJac(qk, jk), 0);
      kin.jacobian(q, M4::identity(), jac);
      M4 ref;
      for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 3; ++c) ref.m[c * 4 + r] = static_cast<float>(fk.M(r, c));
        ref.m[12 + r] = static_cast<float>(fk.p(r));
      }
      worstP = std::max(worstP, V3::dist(M4::getTranslation(jac.T), V3{fk.p.x(), fk.p.y(), fk.p.z()}));
      worstR = std::max(worstR, rotationDistance(jac.T, ref));
      for (int r = 0; r < 6; ++r)
        for (int c = 0; c < kin.group.n; ++c) worstJ = std::max(worstJ, std::abs(jac.J[r * jac.m + c] - jk(r, c)));
    }
    EXPECT_LT(worstP, 1e-5);
    EXPECT_LT(worstR, 1e-5);
    EXPECT_LT(worstJ, 1e-4);
  }
#endif
}

// Both solvers from the same random seeds towards the same reachable targets, each with its own
// default iteration cap (ours 120, KDL's 500). KDL knows no joint limits: its answer counts when each
// revolute joint, shifted by whole turns, lies within its limits. Ours must count at least as many.
TEST(KinematicsIkKdl, LocalIkSucceedsAtLeastAsOftenAsKdlFromTheSameSeeds) {
  if (!test::robotFixtures()) VANTOR_SKIP_ABSENT(test::kNoRobotFixtures);
  VANTOR_NEEDS_KDL();
#if VANTOR_HAVE_KDL && VANTOR_HAVE_URDFDOM
  for (const ArmFile& f : test::solverArms()) {
    SCOPED_TRACE(f.name);
    Arm arm(f);
    const Kin& kin = arm.kin;
    KDL::Chain chain = test::kdlChain(f.text, kin.model->root, kin.group.tip);
    KDL::ChainIkSolverPos_LMA lma(chain);
    KDL::JntArray seedK(chain.getNrOfJoints()), outK(chain.getNrOfJoints());
    std::mt19937_64 rng(2024);
    int ours = 0, kdl = 0;
    const int cases = 300;
    for (int c = 0; c < cases; ++c) {
      const M4 target = kin.tcpMat(kin.fk(arm.randomQ(rng)), M4::identity());
      const std::vector<double> seed = arm.randomQ(rng);
      IkResult r = kin.ik(target, seed, M4::identity());
      const bool solved = solves(kin, target, r.q, 1e-4, 1e-3);
      EXPECT_EQ(r.ok, solved) << "case " << c;
      ours += solved;

      KDL::Frame goal;
      for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 3; ++col) goal.M(row, col) = target.at(row, col);
        goal.p(row) = target.at(row, 3);
      }
      for (int k = 0; k < kin.group.n; ++k) seedK(k) = seed[kin.group.dofs[k]];
      lma.CartToJnt(seedK, goal, outK);
      std::vector<double> q = seed;
      for (int k = 0; k < kin.group.n; ++k) {
        const int d = kin.group.dofs[k];
        auto [lo, hi] = kin.limits(d);
        double v = outK(k);
        while (v > hi && v - 2 * M_PI >= lo) v -= 2 * M_PI;
        while (v < lo && v + 2 * M_PI <= hi) v += 2 * M_PI;
        q[d] = v;
      }
      kdl += solves(kin, target, q, 1e-4, 1e-3);
    }
    std::printf("[ figures  ] local IK from random seeds, %s: %d of %d solved, KDL %d\n", f.name.c_str(), ours, cases,
                kdl);
    EXPECT_GE(ours, kdl);
  }
#endif
}

TEST(KinematicsIk, ExactSolutionTakesNoIteration) {
  if (!test::robotFixtures()) VANTOR_SKIP_ABSENT(test::kNoRobotFixtures);
  auto files = arms();
  for (const ArmFile& f : files) {
    SCOPED_TRACE(f.name);
    Arm arm(f);
    std::mt19937_64 rng(3);
    std::vector<double> q = arm.randomQ(rng);
    M4 target = arm.kin.tcpMat(arm.kin.fk(q), M4::identity());
    IkResult r = arm.kin.ik(target, q, M4::identity());
    EXPECT_TRUE(r.ok);
    EXPECT_EQ(r.iters, 0);
    EXPECT_EQ(r.q, q);
  }
}

TEST(KinematicsIk, UnreachableTargetStopsAtTheClosestPose) {
  if (!test::robotFixtures()) VANTOR_SKIP_ABSENT(test::kNoRobotFixtures);
  auto files = arms();
  for (const ArmFile& f : files) {
    SCOPED_TRACE(f.name);
    Arm arm(f);
    std::vector<double> seed(arm.kin.n, 0.3);
    M4 target = M4::translate(5, 0, 1);  // metres beyond any of these arms' reach
    IkOptions o;
    o.maxIter = 10000;
    IkResult r = arm.kin.ik(target, seed, M4::identity(), o);
    EXPECT_FALSE(r.ok);
    EXPECT_LT(r.iters, o.maxIter);  // stopped because no try improved, not by the iteration limit
    // No small joint move brings the tip closer: the answer is a local optimum of the cost.
    Fk f0 = arm.kin.fk(r.q);
    double d0 = V3::dist(M4::getTranslation(arm.kin.tcpMat(f0, M4::identity())), {5, 0, 1});
    EXPECT_NEAR(d0, r.ep, 1e-6);
    EXPECT_GT(r.ep, 3.0);
  }
}

// A thousand reachable targets within the joint limits on every arm of six or seven joints, from
// random seeds: the global solver poses the tool within the tolerances (1e-5 m, 1e-4 rad) with every
// joint within its limits for at least 999 of them.
TEST(KinematicsIk, GlobalSolvesReachablePosesWithinTheTolerances) {
  if (!test::robotFixtures()) VANTOR_SKIP_ABSENT(test::kNoRobotFixtures);
  for (const ArmFile& f : test::solverArms()) {
    Arm arm(f);
    if (arm.kin.group.n != 6 && arm.kin.group.n != 7) continue;
    SCOPED_TRACE(f.name);
    arm.kin.seedRandom(11);
    std::mt19937_64 rng(5);
    int solved = 0;
    const int trials = 1000;
    for (int t = 0; t < trials; ++t) {
      M4 target = arm.kin.tcpMat(arm.kin.fk(arm.randomQ(rng)), M4::identity());
      std::vector<double> seed = arm.randomQ(rng);
      IkResult r = arm.kin.ikGlobal(target, seed, M4::identity());
      const bool within = solves(arm.kin, target, r.q, 1e-5, 1e-4);
      EXPECT_TRUE(r.ok || !within) << "trial " << t;
      solved += within;
    }
    std::printf("[ figures  ] global IK, %s: %d of %d within 1e-5 m and 1e-4 rad\n", f.name.c_str(), solved, trials);
    EXPECT_GE(solved, 999) << "of " << trials;
  }
}

}  // namespace
}  // namespace vantor
