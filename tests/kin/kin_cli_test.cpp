// vantor-cli fk, jac and ik on the delta fixture and a serial arm, checked against the library.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sys/wait.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include "engine/kin/kinematics.h"
#include "support/kin_fixtures.h"
#include "support/kin_urdf.h"

namespace vantor {
namespace {

struct CliRun {
  int code;
  std::string out;
};

CliRun cli(const std::string& args) {
  std::string command = std::string(VANTOR_CLI_PATH) + " " + args + " 2>&1";
  FILE* p = popen(command.c_str(), "r");
  std::string out;
  char buf[4096];
  while (size_t n = fread(buf, 1, sizeof buf, p)) out.append(buf, n);
  int status = pclose(p);
  return {WEXITSTATUS(status), out};
}

std::string writeTemp(const std::string& name, const std::string& text) {
  auto path = std::filesystem::temp_directory_path() / ("vantor_kin_cli_" + std::to_string(getpid()) + "_" + name);
  std::ofstream(path) << text;
  return path.string();
}

const std::string kDelta = std::string(VANTOR_SOURCE_DIR) + "/tests/fixtures/delta.urdf";

TEST(KinCli, FkBatchMatchesTheLibrary) {
  Kin kin(URDF::parse(*test::readText(kDelta)));
  std::vector<std::vector<double>> qs{{0, 0, 0}, {0.1, -0.2, 0.3}, {0.5, 0.4, 0.3}};
  std::string file = writeTemp("q.json", nlohmann::json(qs).dump());
  CliRun r = cli("fk " + kDelta + " --q-file " + file);
  ASSERT_EQ(r.code, 0) << r.out;
  nlohmann::json all = nlohmann::json::parse(r.out);
  ASSERT_EQ(all.size(), qs.size());
  for (size_t i = 0; i < qs.size(); ++i) {
    EXPECT_EQ(all[i]["dofs"], (nlohmann::json{"arm_1_joint", "arm_2_joint", "arm_3_joint"}));
    EXPECT_EQ(all[i]["tip"], "tool0");
    M4 tool0 = kin.linkMat(kin.fk(qs[i]), "tool0");
    for (int k = 0; k < 16; ++k) {
      EXPECT_FLOAT_EQ(all[i]["tcp"][k].get<float>(), tool0.m[k]);
      EXPECT_FLOAT_EQ(all[i]["links"]["tool0"][k].get<float>(), tool0.m[k]);
    }
  }
}

TEST(KinCli, JacobianAndIkRoundTrip) {
  std::string arm = writeTemp("arm.urdf", test::urdfText(test::serialArm(6)));
  CliRun j = cli("jac " + arm + " --base l0 --tip l6 --q '[0.1,0.2,0.3,0.4,0.5,0.6]'");
  ASSERT_EQ(j.code, 0) << j.out;
  nlohmann::json jac = nlohmann::json::parse(j.out);
  EXPECT_EQ(jac["J"].size(), 36u);
  EXPECT_EQ(jac["group"].size(), 6u);

  CliRun ik = cli("ik " + arm + " --target '" + jac["T"].dump() + "' --global --rng 7");
  ASSERT_EQ(ik.code, 0) << ik.out;
  nlohmann::json r = nlohmann::json::parse(ik.out);
  EXPECT_TRUE(r["ok"].get<bool>());
  EXPECT_LT(r["ep"].get<double>(), 1e-4);
  // The same seed of the random source gives the same answer.
  EXPECT_EQ(cli("ik " + arm + " --target '" + jac["T"].dump() + "' --global --rng 7").out, ik.out);
}

TEST(KinCli, UsageErrors) {
  struct Case {
    std::string args, message;
  };
  for (const Case& c : std::vector<Case>{{"fk " + kDelta + " --q '[1,2]'", "--q must be an array of 3 numbers"},
                                         {"fk " + kDelta + " --q '[1,2' ", "--q is not valid JSON"},
                                         {"fk " + kDelta + " --base base", "--base and --tip go together"},
                                         {"ik " + kDelta, "give one of --target, --target-file"}}) {
    CliRun r = cli(c.args);
    EXPECT_EQ(r.code, 2) << c.args;
    EXPECT_NE(r.out.find(c.message), std::string::npos) << r.out;
  }
  CliRun bad = cli("fk " + kDelta + " --base tool0 --tip base");
  EXPECT_EQ(bad.code, 1);
  EXPECT_NE(bad.out.find("\"base\" is not a descendant of \"tool0\""), std::string::npos) << bad.out;
}

}  // namespace
}  // namespace vantor
