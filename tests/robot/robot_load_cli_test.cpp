// vantor-cli load: the pipeline from the command line.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include <nlohmann/json.hpp>

namespace vantor {
namespace {

struct CliRun {
  int status = 0;
  std::string out;
};

CliRun cli(const std::string& args) {
  CliRun r;
  FILE* p = popen((std::string("'") + VANTOR_CLI_PATH + "' " + args + " 2>/dev/null").c_str(), "r");
  char buf[4096];
  for (size_t n; (n = fread(buf, 1, sizeof buf, p)) > 0;) r.out.append(buf, n);
  r.status = WEXITSTATUS(pclose(p));
  return r;
}

TEST(LoadCli, BuiltinRobotSummary) {
  const std::string assets = std::string(VANTOR_SOURCE_DIR) + "/assets";
  if (!std::filesystem::is_directory(assets + "/meshes/mx58")) GTEST_SKIP() << "no built-in meshes";
  CliRun r = cli("load --builtin mx58_2 --assets '" + assets + "'");
  ASSERT_EQ(r.status, 0) << r.out;
  auto j = nlohmann::json::parse(r.out);
  EXPECT_EQ(j["id"], "builtin:mx58_2");
  EXPECT_EQ(j["group"]["n"], 6);
  EXPECT_EQ(j["gripper"]["joint"], "gripper_right_joint");
  EXPECT_TRUE(j["missing"].empty());
  EXPECT_GT(j["spheres"].get<int>(), 0);
  EXPECT_GT(j["estimatedInertia"].get<int>(), 0);
}

TEST(LoadCli, ErrorsAndUsage) {
  EXPECT_EQ(cli("load --builtin nope").status, 1);
  EXPECT_EQ(cli("load").status, 2);
  EXPECT_EQ(cli("load /nonexistent/robot.urdf").status, 1);
}

}  // namespace
}  // namespace vantor
