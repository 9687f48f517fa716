// Dyn: the lumped segments, Newton–Euler efforts and the mass matrix, checked against closed forms
// (one-joint arm), the identity τ = M·q̈ + bias, and finite differences of the potential energy.
#include <cmath>
#include <fstream>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/error.h"
#include "engine/description/urdf.h"
#include "engine/kin/dynamics.h"
#include "engine/kin/kinematics.h"
#include "engine/description/urdf.h"
#include "support/case_names.h"

namespace vantor {
namespace {

// A model, its kinematics with a planning group, and the dynamics of that group.
struct Rig {
  std::unique_ptr<Kin> kin;
  std::unique_ptr<Dyn> dyn;

  Rig(RobotModel model, const std::string& base, const std::string& tip) {
    kin = std::make_unique<Kin>(std::move(model));
    kin->setGroup(base, tip);
    dyn = std::make_unique<Dyn>(*kin);
  }
  Rig(const std::string& urdf, const std::string& base, const std::string& tip)
      : Rig(URDF::parse(urdf), base, tip) {}

  Segments at(const std::vector<double>& q, const M4& tool = M4::identity()) const {
    return dyn->segments(kin->fk(q), tool);
  }
};

std::string robot(const std::string& body) { return "<robot name=\"t\">" + body + "</robot>"; }

std::string link(const std::string& name, double mass = 0, const std::string& com = "0 0 0",
                 const std::string& inertia = "ixx=\"0\" ixy=\"0\" ixz=\"0\" iyy=\"0\" iyz=\"0\" izz=\"0\"") {
  if (mass <= 0) return "<link name=\"" + name + "\"/>";
  return "<link name=\"" + name + "\"><inertial><origin xyz=\"" + com + "\"/><mass value=\"" +
         std::to_string(mass) + "\"/><inertia " + inertia + "/></inertial></link>";
}

std::string joint(const std::string& name, const std::string& type, const std::string& parent,
                  const std::string& child, const std::string& xyz = "0 0 0", const std::string& axis = "0 0 1",
                  const std::string& extra = "") {
  std::string limit = type == "fixed" ? "" : "<limit lower=\"-3\" upper=\"3\" effort=\"10\" velocity=\"1\"/>";
  return "<joint name=\"" + name + "\" type=\"" + type + "\"><parent link=\"" + parent + "\"/><child link=\"" +
         child + "\"/><origin xyz=\"" + xyz + "\"/><axis xyz=\"" + axis + "\"/>" + limit + extra + "</joint>";
}

// One revolute joint with a 1 kg point mass 0.5 m out along x of its child.
std::string oneJointArm(const std::string& axis) {
  return robot(link("base") + link("arm", 1, "0.5 0 0") + joint("j1", "revolute", "base", "arm", "0 0 0.3", axis));
}

struct OneJointCase {
  const char* name;
  const char* axis;
  double gravityEffort;  // |τ| with gravity at q = 0
  double payloadMass;
  double mass;           // M[0][0], default armature 0.02 included
};

class OneJointArm : public ::testing::TestWithParam<OneJointCase> {};

TEST_P(OneJointArm, EffortAndMassMatchClosedForm) {
  const auto& c = GetParam();
  Rig rig(oneJointArm(c.axis), "base", "arm");
  rig.dyn->payload = {c.payloadMass, {0.5, 0, 0}};
  Segments sg = rig.at({0.0});
  std::vector<double> zero{0.0};
  EXPECT_NEAR(std::abs(rig.dyn->rnea(sg, zero, zero, true)[0]), c.gravityEffort, 1e-6);
  EXPECT_NEAR(rig.dyn->rnea(sg, zero, zero, false)[0], 0.0, 1e-12);
  EXPECT_NEAR(rig.dyn->massMatrix(sg)[0], c.mass, 1e-6);
}

INSTANTIATE_TEST_SUITE_P(Dyn, OneJointArm,
                         ::testing::Values(OneJointCase{"VerticalAxis", "0 0 1", 0.0, 0, 0.27},
                                           OneJointCase{"HorizontalAxis", "0 1 0", 4.905, 0, 0.27},
                                           OneJointCase{"HorizontalAxisWithPayload", "0 1 0", 4.905 + 2 * 9.81 * 0.5,
                                                        2, 0.77},
                                           OneJointCase{"VerticalAxisWithPayload", "0 0 1", 0.0, 2, 0.77}),
                         test::ByName());

TEST(Dyn, CentripetalAndAngularAccelerationOfOneJointArm) {
  Rig rig(oneJointArm("0 0 1"), "base", "arm");
  Segments sg = rig.at({0.0});
  // τ = m·r²·q̈ about a vertical axis; spinning alone needs no effort.
  EXPECT_NEAR(rig.dyn->rnea(sg, std::vector{3.0}, std::vector{2.0}, true)[0], 0.25 * 2.0, 1e-9);
  EXPECT_NEAR(rig.dyn->rnea(sg, std::vector{3.0}, std::vector{0.0}, true)[0], 0.0, 1e-9);
}

TEST(Dyn, ArmatureNeverNegativeAndKeepsMasslessChainInvertible) {
  Rig rig(robot(link("base") + link("a") + link("b") + joint("j1", "revolute", "base", "a") +
                joint("j2", "prismatic", "a", "b", "0 0 0.2", "1 0 0")),
          "base", "b");
  Segments sg = rig.at({0.3, 0.1});
  EXPECT_EQ(rig.dyn->massMatrix(sg), (std::vector<double>{0.02, 0, 0, 0.02}));
  EXPECT_EQ(rig.dyn->rnea(sg, std::vector{1.0, 2.0}, std::vector{3.0, 4.0}, true), (std::vector<double>{0, 0}));
  EXPECT_EQ(rig.dyn->missingInertia, (std::vector<std::string>{"a", "b"}));
  rig.dyn->armature = -1;
  EXPECT_EQ(rig.dyn->massMatrix(sg), (std::vector<double>{0, 0, 0, 0}));
}

// A pedestal on a fixed mounting, a chain with a prismatic joint and a mimic joint, a fixed flange
// and a two-finger hand on the tip, plus a side arm off the base. Without the mimic, l3 and l4 are
// joined rigidly.
std::string branchedArm(bool chainMimic = true) {
  std::string I = "ixx=\"0.03\" ixy=\"0.001\" ixz=\"-0.002\" iyy=\"0.02\" iyz=\"0.003\" izz=\"0.01\"";
  return robot(link("world") + link("pedestal", 20, "0 0 0.2", I) + link("l1", 3, "0.1 0 0.1", I) +
               link("l2", 2, "0.2 0.05 0", I) + link("l3", 1.5, "0 0.1 0.05", I) + link("l4", 1.2, "0.05 0 0", I) +
               link("l5") + link("flange", 0.4, "0 0 0.02", I) + link("finger_l", 0.1, "0 0.02 0.04", I) +
               link("finger_r", 0.1, "0 -0.02 0.04", I) + link("side", 5, "0.3 0 0", I) +
               joint("mount", "fixed", "world", "pedestal", "0 0 0.5") +
               joint("j1", "revolute", "pedestal", "l1", "0 0 0.4", "0 0 1") +
               joint("j2", "revolute", "l1", "l2", "0.1 0 0.2", "0 1 0") +
               joint("j3", "prismatic", "l2", "l3", "0.4 0 0", "1 0 0") +
               (chainMimic ? joint("j3m", "revolute", "l3", "l4", "0.1 0 0", "0 1 0",
                                   "<mimic joint=\"j3\" multiplier=\"2\" offset=\"0.1\"/>")
                           : joint("j3m", "fixed", "l3", "l4", "0.1 0 0")) +
               joint("j4", "continuous", "l4", "l5", "0.2 0 0", "1 0 0") +
               joint("tool", "fixed", "l5", "flange", "0.05 0 0") +
               joint("fl", "prismatic", "flange", "finger_l", "0 0 0.05", "0 1 0") +
               joint("fr", "prismatic", "flange", "finger_r", "0 0 0.05", "0 -1 0",
                     "<mimic joint=\"fl\"/>") +
               joint("sj", "revolute", "pedestal", "side", "0 0.3 0.1", "0 0 1"));
}

TEST(Dyn, SegmentTableOfBranchedArm) {
  Rig rig(branchedArm(), "world", "flange");
  const Dyn& d = *rig.dyn;
  auto seg = [&](const char* name) { return d.linkSeg[rig.kin->li.at(name)]; };
  EXPECT_EQ(d.chainMov.size(), 4u);  // j1, j2, j3, j4: the mimic j3m is not a segment
  std::vector<std::string> names;
  for (size_t i = 0; i < d.dofs.size(); ++i) {
    names.push_back(rig.kin->J[d.chainMov[i]].name);
    EXPECT_EQ(rig.kin->dofs[d.dofs[i]].name, names.back());
  }
  EXPECT_EQ(names, (std::vector<std::string>{"j1", "j2", "j3", "j4"}));
  EXPECT_EQ(seg("world"), -1);
  EXPECT_EQ(seg("pedestal"), -1);
  EXPECT_EQ(seg("side"), -1);  // moves with its own joint, but hangs above the chain
  EXPECT_EQ(seg("l1"), 0);
  EXPECT_EQ(seg("l2"), 1);
  EXPECT_EQ(seg("l3"), 2);
  EXPECT_EQ(seg("l4"), 2);  // below the mimic: rides on j3
  EXPECT_EQ(seg("l5"), 3);
  EXPECT_EQ(seg("flange"), 3);
  EXPECT_EQ(seg("finger_l"), 3);
  EXPECT_EQ(seg("finger_r"), 3);
  EXPECT_EQ(d.missingInertia, (std::vector<std::string>{"l5"}));
}

std::vector<double> randomQ(std::mt19937& rng, size_t n, double span = 1.5) {
  std::uniform_real_distribution<double> u(-span, span);
  std::vector<double> q(n);
  for (double& v : q) v = u(rng);
  return q;
}

// Masses above the chain never contribute; masses hanging off the tip belong to the last segment.
TEST(Dyn, BaseMassesIgnoredAndFingersOnLastSegment) {
  Rig rig(branchedArm(), "world", "flange");
  std::mt19937 rng(7);
  auto q = randomQ(rng, rig.kin->n, 0.05);
  Segments sg = rig.at(q);
  EXPECT_NEAR(sg.S[3].m, 0.4 + 0.1 + 0.1, 1e-12);
  EXPECT_NEAR(sg.S[0].m, 3, 1e-12);
  EXPECT_NEAR(sg.S[2].m, 1.5 + 1.2, 1e-12);

  // Heavier base masses and a moved side arm change nothing.
  RobotModel heavyModel = URDF::parse(branchedArm());
  heavyModel.links.get("pedestal")->inertial->mass = 500;
  heavyModel.links.get("side")->inertial->mass = 80;
  Rig heavy(std::move(heavyModel), "world", "flange");
  auto q2 = q;
  q2[rig.kin->dofIndex.at("sj")] += 1.0;
  std::vector<double> qd = randomQ(rng, 4), qdd = randomQ(rng, 4);
  auto a = rig.dyn->rnea(sg, qd, qdd, true);
  auto b = heavy.dyn->rnea(heavy.at(q2), qd, qdd, true);
  for (size_t i = 0; i < a.size(); ++i) EXPECT_NEAR(a[i], b[i], 1e-9 * (1 + std::abs(a[i])));

  // A finger's mass moves the tip segment's centre towards the finger.
  RobotModel bareModel = URDF::parse(branchedArm());
  bareModel.links.get("finger_l")->inertial->mass = 0;
  Rig bare(std::move(bareModel), "world", "flange");
  Segments bs = bare.at(q);
  EXPECT_NEAR(bs.S[3].m, 0.5, 1e-12);
  V3 finger = M4::transformPoint(rig.kin->linkMat(rig.kin->fk(q), "finger_l"), {0, 0.02, 0.04});
  V3 expect = (bs.S[3].c * 0.5 + finger * 0.1) * (1 / 0.6);
  EXPECT_NEAR(V3::dist(sg.S[3].c, expect), 0.0, 1e-6);
}

// The efforts split into M·q̈ and the bias at zero acceleration, for every joint type in the chain,
// with the payload on the tool frame.
TEST(Dyn, EffortIsMassTimesAccelerationPlusBias) {
  Rig rig(branchedArm(), "world", "flange");
  rig.dyn->armature = 0;
  rig.dyn->payload = {1.5, {0.02, 0.01, 0.1}};
  std::mt19937 rng(11);
  M4 tool = poseMat({0.01, 0.0, 0.08}, {0.1, 0.2, 0.3});
  for (int trial = 0; trial < 50; ++trial) {
    auto q = randomQ(rng, rig.kin->n);
    auto qd = randomQ(rng, 4, 3), qdd = randomQ(rng, 4, 5);
    std::vector<double> zero(4, 0.0);
    Segments sg = rig.at(q, tool);
    auto M = rig.dyn->massMatrix(sg);
    auto tau = rig.dyn->rnea(sg, qd, qdd, true);
    auto bias = rig.dyn->rnea(sg, qd, zero, true);
    for (int i = 0; i < 4; ++i) {
      double mq = 0;
      for (int j = 0; j < 4; ++j) mq += M[i * 4 + j] * qdd[j];
      EXPECT_NEAR(tau[i], mq + bias[i], 1e-9 * (1 + std::abs(tau[i])));
      for (int j = 0; j < 4; ++j) EXPECT_EQ(M[i * 4 + j], M[j * 4 + i]);
    }
  }
}

// The diagonal alone is each joint's effort for its own unit acceleration at rest, without gravity,
// plus the armature.
TEST(Dyn, MassDiagonalIsEachJointsOwnInertia) {
  Rig rig(branchedArm(), "world", "flange");
  rig.dyn->armature = 0.05;
  rig.dyn->payload = {1.5, {0.02, 0.01, 0.1}};
  std::mt19937 rng(12);
  for (int trial = 0; trial < 20; ++trial) {
    Segments sg = rig.at(randomQ(rng, rig.kin->n));
    std::vector<double> diagonal(4), zero(4, 0.0);
    rig.dyn->massDiagonal(sg, diagonal);
    for (size_t j = 0; j < 4; ++j) {
      std::vector<double> unit(4, 0.0);
      unit[j] = 1;
      EXPECT_NEAR(diagonal[j], rig.dyn->rnea(sg, zero, unit, false)[j] + 0.05, 1e-12);
    }
  }
  std::vector<double> wrong(3);
  EXPECT_THROW(rig.dyn->massDiagonal(rig.at(std::vector<double>(size_t(rig.kin->n), 0.0)), wrong), Error);
}

// Gravity efforts are the gradient of the potential energy Σ −m·g·c, by central differences through
// the forward kinematics. A mimic in the chain would move with its source there but is rigid in the
// lumped segments, so this arm has none.
TEST(Dyn, GravityEffortIsGradientOfPotentialEnergy) {
  Rig rig(branchedArm(false), "world", "flange");
  rig.dyn->payload = {0.8, {0.0, 0.03, 0.05}};
  std::mt19937 rng(5);
  auto potential = [&](const std::vector<double>& q) {
    Segments sg = rig.at(q);
    double v = 0;
    for (const auto& s : sg.S) v -= s.m * V3::dot(rig.dyn->gravity, s.c);
    return v;
  };
  for (int trial = 0; trial < 10; ++trial) {
    auto q = randomQ(rng, rig.kin->n);
    std::vector<double> zero(4, 0.0);
    auto tau = rig.dyn->rnea(rig.at(q), zero, zero, true);
    for (int i = 0; i < 4; ++i) {
      // Link frames are single precision, so the step is large and the quotient good to about 1e-3
      // relative (truncation and rounding alike); a wrong lever arm or axis is off by far more.
      const double h = 1e-2;
      auto qp = q, qm = q;
      qp[rig.dyn->dofs[i]] += h;
      qm[rig.dyn->dofs[i]] -= h;
      EXPECT_NEAR(tau[i], (potential(qp) - potential(qm)) / (2 * h), 1e-3 * (1 + std::abs(tau[i]))) << "joint " << i;
    }
  }
}

// The delta's plate hangs on loop joints, which are no segments: with the plate as tip the dynamics
// has nothing to move and every driving arm follows its reference; with one arm as tip that arm is a
// body and the other two are still driven kinematically.
TEST(Dyn, LoopDriversOutsideTheSegmentsAreKinematic) {
  auto text = [] {
    std::ifstream in(std::string(VANTOR_SOURCE_DIR) + "/tests/fixtures/delta.urdf");
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
  }();
  Rig plate(text, "base", "tool0");
  ASSERT_TRUE(plate.kin->loops);
  plate.dyn->payload = {2, {0, 0, 0}};
  EXPECT_TRUE(plate.dyn->dofs.empty());
  Segments sg = plate.at(std::vector<double>(plate.kin->n, 0.0));
  EXPECT_TRUE(plate.dyn->rnea(sg, {}, {}, true).empty());
  EXPECT_TRUE(plate.dyn->massMatrix(sg).empty());
  for (const char* arm : {"arm_1_joint", "arm_2_joint", "arm_3_joint"})
    EXPECT_TRUE(plate.kin->loops->kinematic(plate.kin->dofIndex.at(arm), plate.dyn->dofs)) << arm;

  Rig one(text, "base", "arm_1");
  ASSERT_EQ(one.dyn->dofs.size(), 1u);
  const auto& loops = *one.kin->loops;
  EXPECT_FALSE(loops.kinematic(one.kin->dofIndex.at("arm_1_joint"), one.dyn->dofs));
  EXPECT_TRUE(loops.kinematic(one.kin->dofIndex.at("arm_2_joint"), one.dyn->dofs));
  EXPECT_TRUE(loops.kinematic(one.kin->dofIndex.at("arm_3_joint"), one.dyn->dofs));
}

TEST(Dyn, RejectsVectorsOfTheWrongSize) {
  Rig rig(oneJointArm("0 1 0"), "base", "arm");
  Segments sg = rig.at({0.0});
  std::vector<double> one{0.0}, two{0.0, 0.0};
  EXPECT_THROW(rig.dyn->rnea(sg, two, one, true), Error);
  Rig other(branchedArm(), "world", "flange");
  EXPECT_THROW(other.dyn->massMatrix(sg), Error);
}

TEST(Dyn, FreeHelpers) {
  M3 I{1, 2, 3, 2, 4, 5, 3, 5, 6};
  V3 v = m3v(I, {1, -1, 2});
  EXPECT_EQ(v, (V3{5, 8, 10}));
  // A quarter turn about z swaps the x and y axes of the tensor.
  M3 R = rotInertia(M4::rotateZ(std::acos(-1.0) / 2), {1, 0, 0, 0, 2, 0, 0, 0, 3});
  const M3 expect{2, 0, 0, 0, 1, 0, 0, 0, 3};
  for (int k = 0; k < 9; ++k) EXPECT_NEAR(R[k], expect[k], 1e-6);
}

}  // namespace
}  // namespace vantor
