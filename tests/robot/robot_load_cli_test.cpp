// vantor-cli load: the pipeline from the command line.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include <nlohmann/json.hpp>

#include "support/cli_run.h"

namespace vantor {
namespace {

using test::CliRun;

TEST(LoadCli, BuiltinRobotSummary) {
  const std::string assets = std::string(VANTOR_SOURCE_DIR) + "/assets";
  CliRun r = test::runCli("load --builtin mx58_2 --assets '" + assets + "'");
  ASSERT_EQ(r.code, 0) << r.out;
  auto j = nlohmann::json::parse(r.out);
  EXPECT_EQ(j["id"], "builtin:mx58_2");
  EXPECT_EQ(j["group"]["n"], 6);
  // The summary names the gripper's main joint, which for this robot comes from its built-in
  // definition.
  EXPECT_EQ(j["gripper"]["joint"], "gripper_right_joint");
  EXPECT_TRUE(j["missing"].empty());
  EXPECT_GT(j["spheres"].get<int>(), 0);
  // A count above zero shows that some links had no inertia of their own and got one estimated
  // from their geometry.
  EXPECT_GT(j["estimatedInertia"].get<int>(), 0);
}

TEST(LoadCli, ErrorsAndUsage) {
  EXPECT_EQ(test::runCli("load --builtin nope").code, 1);
  // Naming no robot is a usage error and exits with 2. An unknown built-in name and a file that
  // does not exist are load failures and exit with 1.
  EXPECT_EQ(test::runCli("load").code, 2);
  EXPECT_EQ(test::runCli("load /nonexistent/robot.urdf").code, 1);
}

}  // namespace
}  // namespace vantor
