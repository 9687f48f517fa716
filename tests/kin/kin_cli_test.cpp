// vantor-cli fk, jac and ik on the delta fixture and a serial arm, checked against the library.
#include <gtest/gtest.h>

#include <filesystem>

#include <nlohmann/json.hpp>

#include "engine/kin/kinematics.h"
#include "support/cli_files.h"
#include "support/cli_run.h"
#include "support/kin_fixtures.h"
#include "support/kin_urdf.h"
#include "support/machine_inputs.h"

namespace vantor {
namespace {

using test::CliRun;

// Runs the command-line program through runCli and compares its exit code, JSON output and error
// text with what Kin computes in the test process from the same URDF. Joint batches go in as JSON
// files made by the fixture, short vectors as quoted arguments. Each test looks at the exit code
// before it parses or searches the output, so a failed run reports its own error text instead of a
// JSON exception.
class KinCli : public test::CliFiles {};

const std::string kDelta = std::string(VANTOR_SOURCE_DIR) + "/tests/fixtures/delta.urdf";

TEST_F(KinCli, FkBatchMatchesTheLibrary) {
  Kin kin(URDF::parse(*test::readText(kDelta)));
  std::vector<std::vector<double>> qs{{0, 0, 0}, {0.1, -0.2, 0.3}, {0.5, 0.4, 0.3}};
  std::string qFile = file("q.json", nlohmann::json(qs).dump());
  CliRun r = test::runCli("fk " + kDelta + " --q-file " + qFile);
  ASSERT_EQ(r.code, 0) << r.err;
  nlohmann::json all = nlohmann::json::parse(r.out);
  // Must stop the test on a mismatch, because the loop below indexes the output by the position of
  // each joint vector.
  ASSERT_EQ(all.size(), qs.size());
  for (size_t i = 0; i < qs.size(); ++i) {
    EXPECT_EQ(all[i]["dofs"], (nlohmann::json{"arm_1_joint", "arm_2_joint", "arm_3_joint"}));
    EXPECT_EQ(all[i]["tip"], "tool0");
    // No group is set on this Kin: linkMat looks the link up by name, while the CLI has to arrive
    // at tool0 as its tip without being told.
    M4 tool0 = kin.linkMat(kin.fk(qs[i]), "tool0");
    for (int k = 0; k < 16; ++k) {
      EXPECT_FLOAT_EQ(all[i]["tcp"][k].get<float>(), tool0.m[k]);
      EXPECT_FLOAT_EQ(all[i]["links"]["tool0"][k].get<float>(), tool0.m[k]);
    }
  }
}

TEST_F(KinCli, JacobianAndIkRoundTrip) {
  std::string arm = file("arm.urdf", test::urdfText(test::serialArm(6)));
  CliRun j = test::runCli("jac " + arm + " --base l0 --tip l6 --q '[0.1,0.2,0.3,0.4,0.5,0.6]'");
  ASSERT_EQ(j.code, 0) << j.err;
  nlohmann::json jac = nlohmann::json::parse(j.out);
  EXPECT_EQ(jac["J"].size(), 36u);
  EXPECT_EQ(jac["group"].size(), 6u);

  // The target is the pose that jac reported for a known joint vector, so a solution exists. No
  // --base or --tip is passed, so ik has to find a group that reaches it by itself.
  CliRun ik = test::runCli("ik " + arm + " --target '" + jac["T"].dump() + "' --global --rng 7");
  ASSERT_EQ(ik.code, 0) << ik.err;
  nlohmann::json r = nlohmann::json::parse(ik.out);
  EXPECT_TRUE(r["ok"].get<bool>());
  EXPECT_LT(r["ep"].get<double>(), 1e-4);
  // The same seed of the random source gives the same answer.
  EXPECT_EQ(test::runCli("ik " + arm + " --target '" + jac["T"].dump() + "' --global --rng 7").out, ik.out);
}

// The UR5e the tests and benches build from the package's parameter files poses like the package's
// own xacro, expanded by the CLI.
TEST_F(KinCli, XacroUr5eMatchesTheUr5eOfTheTests) {
  const auto robots = test::robotFixtures();
  if (!robots) VANTOR_SKIP_ABSENT(test::kNoRobotFixtures);
  auto made = test::ur5eUrdf();
  ASSERT_TRUE(made) << "the UR5e parameter files are missing from " << *robots;
  const std::string xacro = (*robots / "ur_description/urdf/ur5e.xacro").string();
  Kin kin(URDF::parse(made->text));
  // tcpMat poses the tip of the current group, so the group is set before the loop.
  kin.setGroup("base_link", "tool0");
  std::vector<std::vector<double>> qs{{0, 0, 0, 0, 0, 0}, {0.1, -0.7, 1.2, 0.4, -2.0, 3.0}, {-2.5, 0.3, -1.1, 2.2, 0.9, -0.4}};
  std::string qFile = file("ur5e_q.json", nlohmann::json(qs).dump());
  CliRun r = test::runCli("fk " + xacro + " --q-file " + qFile);
  ASSERT_EQ(r.code, 0) << r.err;
  nlohmann::json all = nlohmann::json::parse(r.out);
  for (size_t i = 0; i < qs.size(); ++i) {
    EXPECT_EQ(all[i]["tip"], "tool0");
    M4 T = kin.tcpMat(kin.fk(qs[i]), M4::identity());
    // An absolute tolerance, since the two models come from separate URDF texts and their rounding
    // may differ.
    for (int k = 0; k < 16; ++k) EXPECT_NEAR(all[i]["tcp"][k].get<double>(), T.m[k], 1e-6) << "q " << i << " element " << k;
  }
}

TEST_F(KinCli, UsageErrors) {
  struct Case {
    std::string args, message;
  };
  // Code 2 stands for arguments that are wrong in themselves: too few values, a missing bracket,
  // half of a pair, no target.
  for (const Case& c : std::vector<Case>{{"fk " + kDelta + " --q '[1,2]'", "--q must be an array of 3 numbers"},
                                         {"fk " + kDelta + " --q '[1,2' ", "--q is not valid JSON"},
                                         {"fk " + kDelta + " --base base", "--base and --tip go together"},
                                         {"ik " + kDelta, "give one of --target, --target-file"}}) {
    CliRun r = test::runCli(c.args);
    EXPECT_EQ(r.code, 2) << c.args;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
  }
  // Both options are given here, so the arguments pass and the failure comes from the robot's
  // tree, which exits with 1.
  CliRun bad = test::runCli("fk " + kDelta + " --base tool0 --tip base");
  EXPECT_EQ(bad.code, 1);
  EXPECT_NE(bad.err.find("\"base\" is not a descendant of \"tool0\""), std::string::npos) << bad.err;
}

}  // namespace
}  // namespace vantor
