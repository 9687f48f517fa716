// vantor-cli inspect: a robot as the application loads it.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <filesystem>
#include <map>
#include <numbers>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/description/urdf.h"
#include "engine/robot/builtin.h"
#include "support/builtin_pose.h"
#include "support/cli_files.h"
#include "support/cli_run.h"
#include "support/kin_fixtures.h"
#include "support/machine_inputs.h"

namespace vantor {
namespace {

using test::CliRun;

class InspectCli : public test::CliFiles {};

namespace fs = std::filesystem;
using nlohmann::json;

M4 matrixOf(const json& numbers) {
  M4 m;
  for (int i = 0; i < 16; ++i) m.m[i] = numbers.at(i).get<float>();
  return m;
}

TEST_F(InspectCli, BuiltInRobotAtHome) {
  CliRun r = test::runCli("inspect --builtin mx58_2");
  ASSERT_EQ(r.code, 0);
  json j = json::parse(r.out);
  EXPECT_EQ(j["name"], "mx58_halden");  // the model's own fields come first
  EXPECT_EQ(j["dofs"], json({"joint_1", "joint_2", "joint_3", "joint_4", "joint_5", "joint_6", "gripper_right_joint"}));
  EXPECT_EQ(j["group"], json({{"base", "base_link"},
                              {"tip", "endeffector_base_v0_1"},
                              {"dofs", {"joint_1", "joint_2", "joint_3", "joint_4", "joint_5", "joint_6"}}}));
  EXPECT_EQ(j["tool"]["name"], "Parallel gripper");
  EXPECT_DOUBLE_EQ(j["home"]["joint_3"].get<double>(), -std::numbers::pi / 2);
  EXPECT_EQ(j["gripper"]["joint"], "gripper_right_joint");
  EXPECT_DOUBLE_EQ(j["gripper"]["closed"].get<double>(), 0.0375);

  // The tool-centre frame at home: about (0.398, 0.110, 0.148), pointing straight down, x along +X;
  // exactly the chain of the definition's joint origins.
  const M4 tcp = matrixOf(j["tcpHome"]);
  EXPECT_NEAR(tcp.at(0, 3), 0.398, 1e-3);
  EXPECT_NEAR(tcp.at(1, 3), 0.110, 1e-3);
  EXPECT_NEAR(tcp.at(2, 3), 0.148, 1e-3);
  EXPECT_NEAR(tcp.at(2, 2), -1, 1e-6);
  EXPECT_NEAR(tcp.at(0, 0), 1, 1e-6);
  const BuiltinDef& def = *BUILTIN().byId("mx58_2");
  const M4 chain = test::tcpAtHome(def, URDF::parse(def.urdf));
  for (int i = 0; i < 16; ++i) EXPECT_NEAR(tcp.m[i], chain.m[i], 1e-5) << i;

  if (j["missing"].empty()) {  // with the built-in meshes
    EXPECT_GT(j["spheres"]["base_link"].get<int>(), 0);
    EXPECT_EQ(j["spheres"]["dummy_link_1_1"], 0);
    EXPECT_GT(j["estimatedInertia"].get<int>(), 0);
    EXPECT_GT(j["reach"].get<double>(), V3::len(M4::getTranslation(tcp)));
  }
  ASSERT_FALSE(j["report"].empty());
  EXPECT_EQ(j["report"][0], json({{"level", "info"},
                                  {"msg", "Loaded \"MX58 (Halden)\": 17 links, 16 joints, planning chain base_link → "
                                          "endeffector_base_v0_1 (6 DOF)."}}));
}

// The panda folder holds two robot files (asked about without --main); its main file is the full robot.
TEST_F(InspectCli, FixtureRobotFolder) {
  const auto robots = test::robotFixtures();
  if (!robots) VANTOR_SKIP_ABSENT(test::kNoRobotFixtures);
  const fs::path panda = *robots / "panda_description";
  CliRun r = test::runCli("inspect '" + panda.string() + "' --main urdf/panda.urdf");
  ASSERT_EQ(r.code, 0);
  json j = json::parse(r.out);
  EXPECT_EQ(j["name"], "panda");
  EXPECT_EQ(j["group"]["dofs"].size(), 7u);
  EXPECT_EQ(j["gripper"]["joint"], "panda_finger_joint1");
  EXPECT_TRUE(j["missing"].empty()) << j["missing"];
  EXPECT_GT(j["spheres"]["panda_link3"].get<int>(), 0);
  EXPECT_TRUE(j["estimatedInertia"].is_null());
  ASSERT_EQ(j["report"].size(), 1u);

  // Home is 0 where the limits allow it, else the middle of the limits (joint 4 never reaches 0);
  // there the TCP is the chain of joint origins of the URDF itself.
  EXPECT_DOUBLE_EQ(j["home"]["panda_joint1"].get<double>(), 0);
  EXPECT_NEAR(j["home"]["panda_joint4"].get<double>(), (-3.0718 + -0.0698) / 2, 1e-9);
  auto text = test::readText((panda / "urdf" / "panda.urdf").string());
  ASSERT_TRUE(text);
  RobotModel model = URDF::parse(*text);
  const M4 chain =
      test::linkPoses(model, j["home"].get<std::map<std::string, double>>()).at(j["group"]["tip"].get<std::string>());
  const M4 tcp = matrixOf(j["tcpHome"]);
  for (int i = 0; i < 16; ++i) EXPECT_NEAR(tcp.m[i], chain.m[i], 1e-5) << i;
}

// ROS's own xacro made irb2400.urdf from irb2400.xacro: picking the xacro with --main gives the same robot.
TEST_F(InspectCli, MainPicksTheFileOfAFolder) {
  const auto robots = test::robotFixtures();
  if (!robots) VANTOR_SKIP_ABSENT(test::kNoRobotFixtures);
  const fs::path abb = *robots / "abb" / "abb_irb2400_support";
  CliRun urdf = test::runCli("inspect '" + abb.string() + "'");
  CliRun xacro = test::runCli("inspect '" + abb.string() + "' --main urdf/irb2400.xacro");
  ASSERT_EQ(urdf.code, 0);
  ASSERT_EQ(xacro.code, 0);
  json u = json::parse(urdf.out), x = json::parse(xacro.out);
  EXPECT_EQ(u["dofs"], x["dofs"]);
  EXPECT_EQ(u["spheres"], x["spheres"]);
  for (int i = 0; i < 16; ++i) EXPECT_NEAR(u["tcpHome"][i].get<double>(), x["tcpHome"][i].get<double>(), 1e-6);
  EXPECT_NEAR(u["reach"].get<double>(), x["reach"].get<double>(), 1e-6);
}

TEST_F(InspectCli, ErrorsAndUsage) {
  EXPECT_EQ(test::runCli("inspect --builtin nope").code, 1);
  EXPECT_EQ(test::runCli("inspect").code, 2);
  EXPECT_EQ(test::runCli("inspect '" + (dir / "no_such_dir").string() + "'").code, 1);
  EXPECT_EQ(test::runCli("inspect '" + dir.string() + "'").code, 1);  // the test's folder is empty
  const std::string robot = file("mx58.urdf", BUILTIN().byId("mx58_2")->urdf);
  EXPECT_EQ(test::runCli("inspect " + robot + " --main x.urdf").code, 2);  // --main is for folders
  EXPECT_EQ(test::runCli("inspect " + robot).code, 0);
}

}  // namespace
}  // namespace vantor
