// Kin on small hand-written trees: degrees of freedom and mimics, the planning group, limits and
// linked limits, aim joints, the Jacobian against finite differences, and the linear algebra.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>

#include "engine/core/error.h"
#include "engine/core/pose.h"
#include "engine/kin/kinematics.h"
#include "engine/kin/rigid.h"
#include "support/kin_urdf.h"
#include "support/math_expect.h"

namespace vantor {
namespace {

using test::UJoint;
using test::urdfText;

// Builds small robots from URDF text, so that each expected value can be worked out by hand or by
// a second numerical route, and checks Kin against it. A joint vector q has one entry per degree
// of freedom, not per joint: mimic, aimed and fixed joints take no entry. Tests that use the
// Jacobian, ik or the tool pose call setGroup first, since those work on the current group. Random
// inputs come from generators with fixed seeds, so a failure repeats.
Kin kinOf(const std::string& text) { return Kin(URDF::parse(text)); }

// Makes the extra XML of a joint whose value is mul · source + off. std::to_string writes six
// decimals, so a factor or offset with more digits would reach the parser rounded.
std::string mimic(const std::string& source, double mul, double off) {
  return "<mimic joint=\"" + source + "\" multiplier=\"" + std::to_string(mul) + "\" offset=\"" +
         std::to_string(off) + "\"/>";
}

// Gives the position in kin.J, which counts fixed and mimic joints too and so is not an index into
// q. An unknown name gives -1, and callers use the result as an index unchecked, so they must pass
// a name that is in the tree.
int entry(const Kin& kin, const std::string& name) {
  for (int i = 0; i < static_cast<int>(kin.J.size()); ++i)
    if (kin.J[i].name == name) return i;
  return -1;
}

TEST(KinBuild, MimicChainsComposeAndEndAtADegreeOfFreedom) {
  // c is the source; b = 3·c + 0.2; a = 2·b + 0.1 = 6·c + 0.5.
  Kin kin = kinOf(urdfText({{"c", "revolute", "base", "l1"},
                            {"b", "revolute", "l1", "l2", "0 0 0.1", "0 0 0", "0 0 1", mimic("c", 3, 0.2)},
                            {"a", "revolute", "l2", "l3", "0 0 0.1", "0 0 0", "0 0 1", mimic("b", 2, 0.1)}}));
  // Only c is free; the vector below would have the wrong length if b or a kept a degree of
  // freedom.
  ASSERT_EQ(kin.n, 1);
  std::vector<double> q{0.3};
  EXPECT_NEAR(kin.jointValue(entry(kin, "b"), q), 3 * 0.3 + 0.2, 1e-12);
  EXPECT_NEAR(kin.jointValue(entry(kin, "a"), q), 6 * 0.3 + 0.5, 1e-12);
  // Three coaxial joints: the last link turns by the sum of the three values.
  Fk f = kin.fk(q);
  // atan2 gives an angle within half a turn, so the expected sum is wrapped the same way: 0.3 +
  // 1.1 + 2.3 = 3.7 becomes about -2.583.
  double turned = std::atan2(f.L[kin.linkIndex("l3")].at(1, 0), f.L[kin.linkIndex("l3")].at(0, 0));
  EXPECT_NEAR(turned, std::remainder(0.3 + 1.1 + 2.3, 2 * M_PI), 1e-6);
}

TEST(KinBuild, MimicsThatReachNoDegreeOfFreedom) {
  struct Case {
    const char* what;
    std::vector<UJoint> joints;
    int dofs;
    KinType typeOfM;
  };
  // A chain of 11 mimics m → k1 → … → k10 → s is one link too long to follow.
  std::vector<UJoint> longChain{{"s", "revolute", "base", "x0"}};
  // Counts down so that the tree runs from the source outwards: k10 joins x0 to x1 and mimics s,
  // k9 joins x1 to x2 and mimics k10, and k1 ends at x10, where m is attached.
  for (int i = 10; i >= 1; --i)
    longChain.push_back({"k" + std::to_string(i), "revolute", "x" + std::to_string(10 - i), "x" + std::to_string(11 - i),
                         "0 0 0", "0 0 0", "0 0 1", mimic(i == 10 ? "s" : "k" + std::to_string(i + 1), 1, 0)});
  longChain.push_back({"m", "revolute", "x10", "tip", "0 0 0", "0 0 0", "0 0 1", mimic("k1", 1, 0)});
  std::vector<Case> cases{
      {"source missing: its own degree of freedom",
       {{"m", "revolute", "base", "l1", "0 0 0", "0 0 0", "0 0 1", mimic("nowhere", 2, 0)}}, 1, KinType::revolute},
      {"mimic cycle: fixed",
       {{"m", "revolute", "base", "l1", "0 0 0", "0 0 0", "0 0 1", mimic("p", 1, 0)},
        {"p", "revolute", "l1", "l2", "0 0 0", "0 0 0", "0 0 1", mimic("m", 1, 0)}},
       0, KinType::fixed},
      {"source fixed: fixed",
       {{"f", "fixed", "base", "l1"}, {"m", "revolute", "l1", "l2", "0 0 0", "0 0 0", "0 0 1", mimic("f", 1, 0)}},
       0, KinType::fixed},
      {"longer than ten links: fixed", longChain, 1, KinType::fixed},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Kin kin = kinOf(urdfText(c.joints));
    // The long chain still has one degree of freedom, that of s; the other cases have no free
    // joint besides m itself.
    EXPECT_EQ(kin.n, c.dofs);
    EXPECT_EQ(kin.J[entry(kin, "m")].type, c.typeOfM);
  }
  // Ten links are still followed: k1 reaches s through k2 … k10.
  Kin kin = kinOf(urdfText(longChain));
  // s is the only degree of freedom and so has index 0. This pins the limit from the other side:
  // k1 is one step nearer to s than m, which became fixed.
  EXPECT_EQ(kin.J[entry(kin, "k1")].mimic.dof, 0);
}

TEST(KinGroup, TipMustBeBelowBase) {
  Kin kin = kinOf(urdfText({{"j1", "revolute", "base_link", "link_1"}, {"t", "fixed", "link_1", "tool0"}}));
  struct Case {
    const char *base, *tip, *message;
  } cases[] = {
      {"tool0", "base_link", "\"base_link\" is not a descendant of \"tool0\""},
      {"base_link", "nosuch", "no link called nosuch"},
      {"nosuch", "tool0", "no link called nosuch"},
  };
  for (const Case& c : cases) {
    try {
      // Must throw. Without the ADD_FAILURE below, a call that accepted the pair would pass
      // unnoticed.
      kin.setGroup(c.base, c.tip);
      ADD_FAILURE() << "no error for " << c.base << " → " << c.tip;
    } catch (const Error& e) {
      EXPECT_STREQ(e.what(), c.message);
    }
  }
  const KinGroup& g = kin.setGroup("base_link", "tool0");
  // The chain keeps the fixed joint t, which still offsets the tip, while dofs lists only j1.
  EXPECT_EQ(g.chain.size(), 2u);
  EXPECT_EQ(g.dofs, std::vector<int>{0});
}

// Six revolute joints, odd ones about z and even ones about y, ending in the fixed links flange
// and tool0. With an empty root, base_link is the root itself; otherwise a fixed joint hangs it
// below the named link.
std::vector<UJoint> sixAxis(const std::string& root) {
  std::vector<UJoint> j;
  if (!root.empty()) j.push_back({"mount", "fixed", root, "base_link"});
  for (int i = 1; i <= 6; ++i)
    j.push_back({"joint_" + std::to_string(i), "revolute", i == 1 ? "base_link" : "link_" + std::to_string(i - 1),
                 "link_" + std::to_string(i), "0 0 0.2", "0 0 0", i % 2 ? "0 0 1" : "0 1 0"});
  j.push_back({"j6-flange", "fixed", "link_6", "flange"});
  j.push_back({"flange-tool0", "fixed", "flange", "tool0"});
  return j;
}

TEST(KinGroup, AutomaticGroup) {
  struct Case {
    const char* what;
    std::vector<UJoint> joints;
    std::string base, tip;
  };
  // Each finger slides on its own, so a finger link has seven degrees of freedom above it and
  // tool0 six. Picking the tip by count alone would end in a finger.
  auto withHand = sixAxis("");
  withHand.push_back({"hand_mount", "fixed", "tool0", "hand"});
  withHand.push_back({"left_finger_joint", "prismatic", "hand", "left_finger", "0 0 0.05", "0 0 0", "0 1 0"});
  withHand.push_back({"right_finger_joint", "prismatic", "hand", "right_finger", "0 0 0.05", "0 0 0", "0 -1 0"});
  // l4 and palm both have four degrees of freedom above them, since palm is fixed to l4; the tie
  // must go to l4.
  auto bareWithHand = test::serialArm(4);  // no tip pattern: the arm end closest to the root
  bareWithHand.push_back({"palm", "fixed", "l4", "palm"});
  bareWithHand.push_back({"a_finger_joint", "revolute", "palm", "fa"});
  bareWithHand.push_back({"b_finger_joint", "revolute", "palm", "fb", "0 0 0", "0 0 0", "0 0 1", mimic("a_finger_joint", 1, 0)});
  // g1 and g2 branch from l3. grip adds a fourth degree of freedom on the way to g1, while grip2
  // only follows it and adds none.
  auto gripperMimic = test::serialArm(3);  // a moving mimic marks what lies below it as gripper
  gripperMimic.push_back({"grip", "revolute", "l3", "g1"});
  gripperMimic.push_back({"grip2", "revolute", "l3", "g2", "0 0 0", "0 0 0", "0 0 1", mimic("grip", -1, 0)});
  std::vector<Case> cases{
      {"six axes with flange and tool0", sixAxis(""), "base_link", "tool0"},
      {"world root fixed to base_link", sixAxis("world"), "base_link", "tool0"},
      {"World root, any case", sixAxis("World"), "base_link", "tool0"},
      {"a root not named world stays the base", sixAxis("stand"), "stand", "tool0"},
      {"two-finger hand never gives the tip", withHand, "base_link", "tool0"},
      {"fingers only below the arm: the first link at full count", bareWithHand, "l0", "l4"},
      // grip counts as an arm joint (4 dofs to g1) and g1 is not below a mimic.
      {"the longest chain wins", gripperMimic, "l0", "g1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Kin kin = kinOf(urdfText(c.joints));
    AutoGroup g = autoGroup(*kin.model, kin);
    EXPECT_EQ(g.base, c.base);
    EXPECT_EQ(g.tip, c.tip);
  }
}

TEST(KinLimits, SoftAndLinkedLimits) {
  Kin kin = kinOf(urdfText(
      {{"j1", "revolute", "l0", "l1", "0 0 0", "0 0 0", "0 0 1",
        "<limit lower=\"-2\" upper=\"2\" effort=\"1\" velocity=\"1\"/><safety_controller soft_lower_limit=\"-1\" "
        "soft_upper_limit=\"3\"/>"},
       {"j2", "revolute", "l1", "l2", "0 0 0", "0 0 0", "0 1 0", "<limit lower=\"-2\" upper=\"2\" effort=\"1\" velocity=\"1\"/>"},
       {"j3", "revolute", "l2", "l3", "0 0 0", "0 0 0", "0 1 0", "<limit lower=\"-3\" upper=\"3\" effort=\"1\" velocity=\"1\"/>"},
       {"j4", "continuous", "l3", "l4"}},
      "<wb_couple joint=\"j2\" ref=\"j3\" lower=\"-0.5\" upper=\"0.5\"/>\n"));
  // The hard range -2 … 2 and the soft range -1 … 3 are intersected, so each side keeps the
  // tighter bound: -1 from the soft limit, 2 from the hard one.
  EXPECT_EQ(kin.limits(0), std::make_pair(-1.0, 2.0));
  // A continuous joint has no limits in the URDF and gets one full turn each way.
  EXPECT_EQ(kin.limits(3), std::make_pair(-2 * M_PI, 2 * M_PI));
  ASSERT_EQ(kin.couples.size(), 1u);

  struct Case {
    std::vector<double> q, clamped;
  };
  // The link keeps j2 − j3 within ±0.5. In the second case 1.9 − 0.95 is too large, so j2 drops to
  // 0.95 + 0.5 = 1.45. In the third j2 would need at least 2.8 − 0.5 = 2.3 but stops at its own 2,
  // so j3 comes down to 2 + 0.5 = 2.5.
  std::vector<Case> cases{
      {{0, 1.2, 0, 0}, {0, 0.5, 0, 0}},        // the dependent joint moves
      {{0, 1.9, 0.95, 0}, {0, 1.45, 0.95, 0}},  // within its own limits
      {{0, 0, 2.8, 0}, {0, 2, 2.5, 0}},         // a's own limits stop it: b moves towards it
      {{-3, 0, 0, 7}, {-1, 0, 0, 2 * M_PI}},    // own and soft limits
  };
  for (const Case& c : cases) {
    std::vector<double> q = c.q;
    kin.clampQ(q);
    for (size_t i = 0; i < q.size(); ++i) EXPECT_NEAR(q[i], c.clamped[i], 1e-12) << "joint " << i;
    // A clamped vector must also satisfy the linked limits, not just each joint's own range.
    EXPECT_FALSE(kin.coupleWhy(q));
  }
  // Left unclamped on purpose: j2 − j3 = 1.2 breaks the link, which the message below reports in
  // degrees.
  std::vector<double> q{0, 1.2, 0, 0};
  EXPECT_EQ(kin.limits(1, q), std::make_pair(-0.5, 0.5));
  // Given q, the range of a linked joint depends on its partner. j3 may lie within 0.5 of j2, so
  // 1.2 − 0.5 to 1.2 + 0.5, which is narrower than its own ±3.
  EXPECT_EQ(kin.limits(2, q), std::make_pair(0.7, 1.7));
  EXPECT_EQ(kin.coupleWhy(q), "j2 − j3 = 68.8° is outside its linked limits (-28.6° … 28.6°)");
}

TEST(KinIk, UnwrapPicksTheTurnNearestTheSeed) {
  Kin kin = kinOf(urdfText({{"j1", "revolute", "l0", "l1", "0 0 0", "0 0 0", "0 0 1",
                             "<limit lower=\"-6.283185307179586\" upper=\"6.283185307179586\" effort=\"1\" velocity=\"1\"/>"}}));
  kin.setGroup("l0", "l1");
  struct Case {
    double seed, solution, unwrapped;
  };
  // With limits of one turn each way, a solution can have a second value for the same pose. For
  // seed 3 and solution -3, adding a turn gives 3.283, only 0.283 from the seed instead of 6. For
  // seed 0.5 and solution -0.5 the distance is already 1, so nothing changes.
  for (const Case& c : std::vector<Case>{{3.0, -3.0, -3.0 + 2 * M_PI}, {-3.0, 3.0, 3.0 - 2 * M_PI}, {0.5, -0.5, -0.5},
                                         {-3.0, 6.0, 6.0 - 2 * M_PI}}) {
    IkResult r;
    r.q = {c.solution};
    std::vector<double> seed{c.seed};
    kin.unwrap(r, seed);
    EXPECT_NEAR(r.q[0], c.unwrapped, 1e-12) << c.seed << " " << c.solution;
  }
}

TEST(KinAim, AimedLinkFollowsItsTarget) {
  // A pivot at the origin whose rod points along +x at the zero pose, at a target point (1, 0, 0)
  // carried by a slide along y.
  Kin kin = kinOf(urdfText({{"slide", "prismatic", "base", "carrier", "1 0 0", "0 0 0", "0 1 0"},
                            {"pivot", "revolute", "base", "rod", "0 0 0", "0 0 0", "0 0 1", mimic("slide", 0, 0)},
                            {"rod_end", "fixed", "rod", "rod_tip", "0.5 0 0"}},
                           "<wb_aim joint=\"pivot\" link=\"carrier\" xyz=\"0 0 0\"/>\n"));
  ASSERT_EQ(kin.aims.size(), 1u);
  // One entry is enough: the pivot's mimic keeps it from being a degree of freedom. The slide at 1
  // carries the target to (1, 1, 0), seen from the pivot at 45°.
  std::vector<double> q{1.0};
  Fk f = kin.fk(q);
  M4 rod = kin.linkMat(f, "rod");
  EXPECT_NEAR(std::atan2(rod.at(1, 0), rod.at(0, 0)), M_PI / 4, 1e-6);
  // Links fixed below the aimed link are re-posed with it.
  EXPECT_TRUE(test::v3Near(M4::getTranslation(kin.linkMat(f, "rod_tip")), {0.5 / std::sqrt(2), 0.5 / std::sqrt(2), 0}, 1e-6));
  // The second argument leaves out the aiming, so the rod stays at the pivot's mimic value, 0 ·
  // slide + 0, and points along +x.
  Fk raw = kin.fk(q, true);
  EXPECT_NEAR(kin.linkMat(raw, "rod").at(1, 0), 0, 1e-7);
}

// A tree with a generic axis, a prismatic joint, a mimic and a fixed offset, for the Jacobian.
std::string mixedTree() {
  // The rotated origins and the skew axis of j2 make a mix-up between joint, link and base frames
  // show in the numbers. j4 follows j1 at half its rate, so five moving joints give four degrees
  // of freedom.
  return urdfText({{"j1", "revolute", "l0", "l1", "0 0 0.1", "0.1 0.2 0.3", "0 0 1"},
                   {"j2", "revolute", "l1", "l2", "0.05 0 0.3", "0 0.4 0", "0.6 0 0.8"},
                   {"j3", "prismatic", "l2", "l3", "0 0.1 0.2", "0 0 0", "0 1 0"},
                   {"j4", "revolute", "l3", "l4", "0 0 0.25", "0.3 0 0", "1 0 0", mimic("j1", 0.5, 0.1)},
                   {"j5", "continuous", "l4", "l5", "0.1 0 0.1", "0 0 0", "0 0.70710678 0.70710678"},
                   {"t", "fixed", "l5", "tcp", "0 0 0.12", "0 0.2 0"}});
}

TEST(KinJacobian, MatchesFiniteDifferencesOfTheToolFrame) {
  Kin kin = kinOf(mixedTree());
  kin.setGroup("l0", "tcp");
  ASSERT_EQ(kin.group.n, 4);
  // An offset and turned tool, so the linear rows must use the lever arm to the tool point and not
  // to the tip link's origin.
  const M4 tool = poseMat({0.02, 0, 0.05}, {0, 0, 0.3});
  std::mt19937_64 rng(1);
  std::uniform_real_distribution<double> u(-1.5, 1.5);
  for (int trial = 0; trial < 50; ++trial) {
    std::vector<double> q(kin.n);
    for (double& v : q) v = u(rng);
    Jacobian jac = kin.jacobian(q, tool);
    for (int c = 0; c < kin.group.n; ++c) {
      // Poses are stored as floats, so rounding near 1e-7 is divided by 2h: about 5e-5 here, but
      // near 0.05 for a step of 1e-6. Central differences keep the error of the step itself of
      // order h².
      const double h = 1e-3;
      std::vector<double> qp = q, qm = q;
      // Moves one degree of freedom and whatever mimics it. For j1 that includes j4, so its column
      // must hold the effect of both joints.
      qp[kin.group.dofs[c]] += h;
      qm[kin.group.dofs[c]] -= h;
      M4 Tp = kin.tcpMat(kin.fk(qp), tool), Tm = kin.tcpMat(kin.fk(qm), tool);
      V3 v = (M4::getTranslation(Tp) - M4::getTranslation(Tm)) * (1 / (2 * h));
      // The relative rotation is taken as Tp · Tmᵀ, which expresses it in the base frame, the
      // frame of the Jacobian's lower three rows. The other order would give it in the tool frame.
      V3 w = rotVec(M4::multiply(matRot(Tp), matT(matRot(Tm)))) * (1 / (2 * h));
      for (int r = 0; r < 3; ++r) {
        EXPECT_NEAR(jac.J[r * jac.m + c], v[r], 2e-3) << "trial " << trial << " row " << r << " col " << c;
        EXPECT_NEAR(jac.J[(r + 3) * jac.m + c], w[r], 2e-3) << "trial " << trial << " row " << r + 3 << " col " << c;
      }
    }
  }
}

TEST(KinSolvers, DlsSolvesTallAndWideSystems) {
  Kin kin = kinOf(mixedTree());
  std::mt19937_64 rng(2);
  std::uniform_real_distribution<double> u(-1, 1);
  for (auto [rows, cols] : {std::pair{6, 4}, std::pair{3, 7}, std::pair{6, 6}}) {
    std::vector<double> J(rows * cols), e(rows);
    for (double& v : J) v = u(rng);
    for (double& v : e) v = u(rng);
    // Damping this small hardly moves the answer, so it can be checked as a plain least-squares
    // solution.
    std::vector<double> dq = kin.dls(J, rows, cols, e, 1e-7);
    std::vector<double> res(rows);
    for (int r = 0; r < rows; ++r) {
      res[r] = -e[r];
      for (int c = 0; c < cols; ++c) res[r] += J[r * cols + c] * dq[c];
    }
    // Least squares: the residual is orthogonal to every column (exact solution when square or wide).
    for (int c = 0; c < cols; ++c) {
      // The component of Jᵀ(J·dq − e) for this column. It vanishes at the least-squares minimum,
      // even in the 6 × 4 case, where e generally cannot be met exactly.
      double g = 0;
      for (int r = 0; r < rows; ++r) g += J[r * cols + c] * res[r];
      EXPECT_NEAR(g, 0, 1e-6) << rows << "x" << cols;
    }
    // With at least as many columns as rows, a random matrix has independent rows in practice, so
    // the whole residual must vanish, not just its projection.
    if (rows <= cols) {
      for (double v : res) EXPECT_NEAR(v, 0, 1e-6);
    }
  }
}

TEST(KinSolvers, SingularValues) {
  // J = diag(3, 2, 1) in the top rows with a zero fourth column: σ = 3, 2, 1, 0.
  std::vector<double> J(6 * 4, 0.0);
  // The entries sit in rows 0, 1 and 4 and one is negative: neither the row nor the sign may
  // matter, and the values must come back largest first.
  J[0 * 4 + 0] = 3;
  J[1 * 4 + 1] = -2;
  J[4 * 4 + 2] = 1;
  std::vector<double> s = Kin::svd(J, 4);
  ASSERT_EQ(s.size(), 4u);
  EXPECT_NEAR(s[0], 3, 1e-12);
  EXPECT_NEAR(s[1], 2, 1e-12);
  EXPECT_NEAR(s[2], 1, 1e-12);
  EXPECT_EQ(s[3], 0);
  // Wide: the 6 × 6 Gram matrix; a rotated rank-2 matrix keeps its singular values.
  std::vector<double> W(6 * 8, 0.0);
  const double c = std::cos(0.7), sn = std::sin(0.7);
  // This is diag(5, 0.5) times a rotation. The two rows are orthogonal with lengths 5 and 0.5,
  // which are therefore the singular values.
  W[0 * 8 + 0] = 5 * c, W[0 * 8 + 1] = 5 * sn, W[1 * 8 + 0] = -0.5 * sn, W[1 * 8 + 1] = 0.5 * c;
  std::vector<double> w = Kin::svd(W, 8);
  // The count is the smaller of six rows and the number of columns: four above, six here, with the
  // last four zero.
  ASSERT_EQ(w.size(), 6u);
  EXPECT_NEAR(w[0], 5, 1e-9);
  EXPECT_NEAR(w[1], 0.5, 1e-9);
  EXPECT_NEAR(w[5], 0, 1e-12);
  // jacobiEig on a symmetric matrix with known eigenvalues 1, 3, 4 (unsorted order allowed).
  std::vector<double> eig = jacobiEig(std::vector<double>{2, 1, 0, 1, 2, 0, 0, 0, 4}, 3);
  // The block with 2 on its diagonal and 1 beside it gives 2 − 1 = 1 and 2 + 1 = 3; the 4 stands
  // alone. Sorting lets the checks go by position.
  std::sort(eig.begin(), eig.end());
  EXPECT_NEAR(eig[0], 1, 1e-12);
  EXPECT_NEAR(eig[1], 3, 1e-12);
  EXPECT_NEAR(eig[2], 4, 1e-12);
}

TEST(KinSolvers, ResolvedRateFollowsTheTwist) {
  Kin kin = kinOf(urdfText(test::serialArm(6)));
  kin.setGroup("l0", "l6");
  std::vector<double> q{0.1, 0.7, -0.4, 0.9, 0.3, -0.6};
  std::vector<double> twist{0.01, -0.02, 0.03, 0.1, 0.0, -0.05};
  // The check below needs J·qd to give back the whole twist, so q has to stay away from singular
  // poses: there the damping would hold qd back and leave a difference.
  std::vector<double> qd = kin.rr(q, M4::identity(), twist, 1e-6);
  Jacobian jac = kin.jacobian(q, M4::identity());
  for (int r = 0; r < 6; ++r) {
    double v = 0;
    for (int c = 0; c < 6; ++c) v += jac.J[r * 6 + c] * qd[c];
    EXPECT_NEAR(v, twist[r], 1e-6);
  }
}

TEST(KinIk, PositionModeAndSeededRestartsRepeat) {
  Kin kin = kinOf(urdfText(test::serialArm(6)));
  kin.setGroup("l0", "l6");
  std::vector<double> goal{0.4, 0.8, -0.5, 1.0, 0.2, -0.3}, seed(6, 0.05);
  M4 target = kin.tcpMat(kin.fk(goal), M4::identity());
  IkOptions o;
  // Only the tip's position counts in this mode, so the check below compares translations and
  // leaves the orientation open.
  o.mode = IkOptions::Mode::position;
  IkResult r = kin.ik(target, seed, M4::identity(), o);
  EXPECT_TRUE(r.ok);
  EXPECT_LT(V3::dist(M4::getTranslation(kin.tcpMat(kin.fk(r.q), M4::identity())), M4::getTranslation(target)), 1e-4);
  // The same random source seed gives the same global answer.
  M4 far = M4::multiply(M4::translate(0, 0.2, 0), target);
  // Both calls need the same starting state, because a global solve may draw from the source and
  // leave it further on. The joint vectors are then compared exactly; whether the shifted target
  // is reached is not asked.
  kin.seedRandom(5);
  IkResult a = kin.ikGlobal(far, seed, M4::identity());
  kin.seedRandom(5);
  IkResult b = kin.ikGlobal(far, seed, M4::identity());
  EXPECT_EQ(a.q, b.q);
}

TEST(KinKernels, SinCosMatchesTheLibrary) {
  double worst = 0;
  // Covers a little over three turns each way in roughly 42,700 steps, whose size shares no simple
  // ratio with a quarter turn, so the samples fall at varying places in each quadrant.
  for (double v = -20; v <= 20; v += 0.000937) {
    double s, c;
    sinCos(v, s, c);
    // Tracks the absolute error, because a relative one would grow without meaning where sine or
    // cosine crosses zero.
    worst = std::max({worst, std::abs(s - std::sin(v)), std::abs(c - std::cos(v))});
  }
  EXPECT_LT(worst, 1e-14);
}

}  // namespace
}  // namespace vantor
