// Dyn against orocos-KDL on the real arms of the fixtures: Newton–Euler efforts with gravity against
// ChainIdSolver_RNE and the mass matrix against ChainDynParam, at seeded random configurations.
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <numbers>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/description/urdf.h"
#include "engine/kin/dynamics.h"
#include "engine/kin/kinematics.h"
#include "engine/description/urdf.h"
#include "support/case_names.h"
#include "support/kdl_dyn_chain.h"
#include "support/machine_inputs.h"
#include "support/ur5e_dyn_urdf.h"

#if VANTOR_HAVE_KDL && VANTOR_HAVE_URDFDOM
#include <kdl/chaindynparam.hpp>
#include <kdl/chainidsolver_recursive_newton_euler.hpp>

#include "support/kdl_dyn_chain.h"
#endif

namespace vantor {
namespace {

struct Arm {
  const char* name;
  const char* file;  // below the fixtures' robots folder; empty for the generated UR5e
  const char* base;
  const char* tip;
};

class DynVsKdl : public test::RobotFixturesTest, public ::testing::WithParamInterface<Arm> {};

#if VANTOR_HAVE_KDL && VANTOR_HAVE_URDFDOM
// A file that cannot be opened gives an empty string, so the caller checks that it exists first.
std::string readFile(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// Returns 0 for an empty vector; the caller puts a floor under the result before dividing by it.
double maxAbs(const std::vector<double>& v) {
  double m = 0;
  for (double x : v) m = std::max(m, std::abs(x));
  return m;
}
#endif

TEST_P(DynVsKdl, EffortsAndMassMatrixAgree) {
#if !VANTOR_HAVE_KDL
  VANTOR_SKIP_ABSENT("orocos-KDL is not installed");
#elif !VANTOR_HAVE_URDFDOM
  VANTOR_SKIP_ABSENT("urdfdom is not installed (the KDL chains are read through it)");
#else
  const Arm& arm = GetParam();
  std::string text;
  // Tests the first character: an empty path selects the generated UR5e.
  if (*arm.file) {
    ASSERT_TRUE(std::filesystem::exists(robots / arm.file)) << arm.file << " is missing from " << robots;
    text = readFile(robots / arm.file);
  } else {
    auto generated = test::ur5eDynUrdf(robots / "ur_description");
    ASSERT_TRUE(generated) << "the UR5e parameter files are missing from " << robots;
    text = *generated;
  }

  RobotModel model = URDF::parse(text);
  Kin kin(model);
  kin.setGroup(arm.base, arm.tip);
  Dyn dyn(kin);
  // The armature would be added to the diagonal of M; at 0 the matrix holds the rigid bodies
  // alone, as KDL's does.
  dyn.armature = 0;
  dyn.payload = {1.5, {0.01, 0.02, 0.05}};

  // A fixed seed repeats the same configurations on every run, so a reported trial number can be
  // reproduced.
  std::mt19937 rng(20240611);
  auto uniform = [&](double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(rng); };
  // Takes an index into kin.dofs, not a position in the chain. The result is the joint's limits
  // cut to ±π: limits of ±6.28 become ±π, while 0 to 0.04 stays. A joint without limits, or with
  // upper not above lower, gets ±π.
  auto range = [&](int d) {
    const Joint* j = model.joints.get(kin.dofs[d].name);
    double lo = -std::numbers::pi, hi = std::numbers::pi;
    if (j && j->limit && j->limit->upper > j->limit->lower) {
      lo = std::max(lo, j->limit->lower);
      hi = std::min(hi, j->limit->upper);
    }
    return std::pair{lo, hi};
  };

  // Degrees of freedom off the chain (fingers) stay at one random value; KDL gets them lumped there.
  std::vector<double> q(kin.n, 0.0);
  std::map<std::string, double> side;
  for (int d = 0; d < kin.n; ++d) {
    auto [lo, hi] = range(d);
    q[d] = uniform(lo, hi);
    side[kin.dofs[d].name] = q[d];
  }
  // KDL's chain carries the same payload mass and centre as dyn.payload; the two must change
  // together.
  auto kdl = test::kdlDynChain(text, arm.base, arm.tip, side, dyn.payload.mass,
                               KDL::Vector(dyn.payload.cog.x, dyn.payload.cog.y, dyn.payload.cog.z));
  const size_t m = dyn.size();
  ASSERT_EQ(kdl.joints.size(), m);
  // The loops below use one index i for both libraries, which only works if the joints come in the
  // same order.
  for (size_t i = 0; i < m; ++i) ASSERT_EQ(kdl.joints[i], kin.J[dyn.chainMov[i]].name);

  // KDL works in the base link's frame: gravity goes there.
  M4 base = kin.linkMat(kin.fk(q), arm.base);
  // The transpose undoes the base link's rotation, and its position does not matter for a
  // direction. Once is enough, because the trials move only chain joints, which lie below the base
  // link.
  V3 g = M4::transformDirection(matT(base), dyn.gravity);
  KDL::ChainIdSolver_RNE rne(kdl.chain, KDL::Vector(g.x, g.y, g.z));
  KDL::ChainDynParam param(kdl.chain, KDL::Vector(g.x, g.y, g.z));
  KDL::JntArray kq(m), kqd(m), kqdd(m), ktau(m);
  KDL::JntSpaceInertiaMatrix kM(m);
  // The solver wants one external wrench per segment, counting fixed ones, hence the segment count
  // and not m.
  KDL::Wrenches noWrench(kdl.chain.getNrOfSegments(), KDL::Wrench::Zero());

  double worstTau = 0, worstM = 0;
  std::vector<double> qd(m), qdd(m), tau(m), M(m * m), tauK(m), MK(m * m);
  Segments sg;
  for (int trial = 0; trial < 1000; ++trial) {
    for (size_t i = 0; i < m; ++i) {
      // dyn.dofs maps chain position i to the index in q. The arrays qd, qdd and tau are indexed
      // by chain position directly.
      auto [lo, hi] = range(dyn.dofs[i]);
      q[dyn.dofs[i]] = uniform(lo, hi);
      qd[i] = uniform(-2, 2);
      qdd[i] = uniform(-5, 5);
      kq(i) = q[dyn.dofs[i]];
      kqd(i) = qd[i];
      kqdd(i) = qdd[i];
    }
    dyn.segments(kin.fk(q), M4::identity(), sg);
    dyn.rnea(sg, qd, qdd, true, tau);
    dyn.massMatrix(sg, M);
    // KDL reports errors as negative return values.
    ASSERT_GE(rne.CartToJnt(kq, kqd, kqdd, noWrench, ktau), 0);
    ASSERT_GE(param.JntToMass(kq, kM), 0);
    for (size_t i = 0; i < m; ++i) {
      tauK[i] = ktau(i);
      for (size_t j = 0; j < m; ++j) MK[i * m + j] = kM(i, j);
    }
    // Errors are relative to the largest entry, not to each entry's own value, so entries near
    // zero do not blow up. With a largest effort of 50, each joint may differ by 0.005. The floor
    // prevents a division by zero.
    double scaleTau = std::max(maxAbs(tauK), 1e-9), scaleM = std::max(maxAbs(MK), 1e-9);
    for (size_t i = 0; i < m; ++i) {
      double e = std::abs(tau[i] - tauK[i]) / scaleTau;
      worstTau = std::max(worstTau, e);
      ASSERT_LE(e, 1e-4) << arm.name << " trial " << trial << " joint " << i << ": " << tau[i] << " vs KDL " << tauK[i];
      for (size_t j = 0; j < m; ++j) {
        double eM = std::abs(M[i * m + j] - MK[i * m + j]) / scaleM;
        worstM = std::max(worstM, eM);
        ASSERT_LE(eM, 1e-4) << arm.name << " trial " << trial << " M(" << i << "," << j << "): " << M[i * m + j]
                            << " vs KDL " << MK[i * m + j];
      }
    }
  }
  // Reached only when every trial passed, since a failed ASSERT leaves the test at once.
  RecordProperty("worst_tau_rel", std::to_string(worstTau));
  RecordProperty("worst_M_rel", std::to_string(worstM));
  std::cout << "[ " << arm.name << " ] worst relative error: tau " << worstTau << ", M " << worstM << "\n";
#endif
}

INSTANTIATE_TEST_SUITE_P(Fixtures, DynVsKdl,
                         ::testing::Values(Arm{"UR5e", "", "base_link", "tool0"},
                                           Arm{"Panda", "panda_description/urdf/panda.urdf", "panda_link0",
                                               "panda_hand_tcp"},
                                           Arm{"IRB2400", "abb/abb_irb2400_support/urdf/irb2400.urdf", "base_link",
                                               "tool0"}),
                         test::ByName());

}  // namespace
}  // namespace vantor
