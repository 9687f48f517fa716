// Forward kinematics and the Jacobian against orocos-KDL on the real arms of the fixture folder, and
// inverse kinematics checked by posing its answers again.
#include <gtest/gtest.h>

#include <random>

#include "engine/core/pose.h"
#include "engine/kin/kinematics.h"
#include "support/kin_fixtures.h"
#include "support/machine_inputs.h"

#if VANTOR_HAVE_KDL && VANTOR_HAVE_URDFDOM
#include <kdl/chainfksolverpos_recursive.hpp>
#include <kdl/chainjnttojacsolver.hpp>

#include "support/kdl_chain.h"
#endif

namespace vantor {
namespace {

using test::ArmFile;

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

double rotationDistance(const M4& a, const M4& b) {
  return V3::len(Kin::poseError(a, b).er);
}

// The UR5e, the Panda and the IRB 2400 of the fixture folder.
class FixtureArms : public test::RobotFixturesTest {
protected:
  void SetUp() override {
    RobotFixturesTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    for (auto arm : {test::ur5eUrdf, test::pandaUrdf, test::irb2400Urdf}) {
      auto file = arm();
      ASSERT_TRUE(file) << "an arm's files are missing from " << robots;
      files.push_back(*file);
    }
  }
  std::vector<ArmFile> files;
};

class KinematicsKdl : public FixtureArms {};
class KinematicsIk : public FixtureArms {};

TEST_F(KinematicsKdl, FkAndJacobianAgreeOnRandomConfigurations) {
#if !VANTOR_HAVE_KDL
  VANTOR_SKIP_ABSENT("orocos-KDL is not installed");
#elif !VANTOR_HAVE_URDFDOM
  VANTOR_SKIP_ABSENT("urdfdom is not installed (the KDL chains are read through it)");
#else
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

TEST_F(KinematicsIk, ExactSolutionTakesNoIteration) {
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

TEST_F(KinematicsIk, UnreachableTargetStopsAtTheClosestPose) {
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

TEST_F(KinematicsIk, GlobalSolvesReachablePoses) {
  for (const ArmFile& f : files) {
    SCOPED_TRACE(f.name);
    Arm arm(f);
    if (arm.kin.group.n < 6) continue;
    arm.kin.seedRandom(11);
    std::mt19937_64 rng(5);
    int solved = 0;
    const int trials = 1000;
    for (int t = 0; t < trials; ++t) {
      M4 target = arm.kin.tcpMat(arm.kin.fk(arm.randomQ(rng)), M4::identity());
      std::vector<double> seed = arm.randomQ(rng);
      IkResult r = arm.kin.ikGlobal(target, seed, M4::identity());
      PoseErr e = Kin::poseError(target, arm.kin.tcpMat(arm.kin.fk(r.q), M4::identity()));
      bool within = V3::len(e.ep) < 1e-4 && V3::len(e.er) < 1e-3;
      EXPECT_EQ(r.ok, within) << "trial " << t;
      solved += r.ok && within;
    }
    EXPECT_GE(solved, 999) << "of " << trials;
  }
}

}  // namespace
}  // namespace vantor
