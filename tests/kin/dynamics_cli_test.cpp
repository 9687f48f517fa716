// vantor-cli rnea and mass on the one-joint arm: JSON shape, the closed-form numbers, usage errors.
#include <cmath>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "support/cli_files.h"
#include "support/cli_run.h"

namespace {

using vantor::test::CliRun;
using vantor::test::runCli;

class DynCli : public vantor::test::CliFiles {
protected:
  void SetUp() override {
    CliFiles::SetUp();
    // A 1 kg point mass 0.5 m from a horizontal axis, with no inertia of its own, so every
    // expected number follows from m = 1 and r = 0.5.
    robot_ = file("one.urdf", R"(<robot name="one"><link name="base"/>
      <link name="arm"><inertial><origin xyz="0.5 0 0"/><mass value="1"/>
        <inertia ixx="0" ixy="0" ixz="0" iyy="0" iyz="0" izz="0"/></inertial></link>
      <joint name="j1" type="revolute"><parent link="base"/><child link="arm"/><axis xyz="0 1 0"/>
        <limit lower="-3" upper="3" effort="10" velocity="1"/></joint></robot>)");
  }
  // The robot file with its group, as the commands take it.
  std::string arm() const { return robot_ + " --base base --tip arm"; }

private:
  std::string robot_;
};

TEST_F(DynCli, EffortsAndMassMatrixAsJson) {
  CliRun r = runCli("rnea " + arm() + " --q '[0]'");
  ASSERT_EQ(r.code, 0) << r.err;
  auto j = nlohmann::json::parse(r.out);
  EXPECT_EQ(j["dofs"], nlohmann::json::array({"j1"}));
  // m·g·r = 1 · 9.81 · 0.5 = 4.905. The sign depends on the axis direction, so only the size is
  // compared.
  EXPECT_NEAR(std::abs(j["tau"][0].get<double>()), 4.905, 1e-6);

  // Spinning at 2 rad/s and accelerating at 3 rad/s² without gravity: τ = m·r²·q̈.
  r = runCli("rnea " + arm() + " --q '[0]' --qd '[2]' --qdd '[3]' --no-gravity");
  ASSERT_EQ(r.code, 0) << r.err;
  // 1 · 0.5² · 3 = 0.75. The speed adds nothing, as the centripetal force passes through the axis,
  // and the armature is not part of rnea: with 0.02 more it would be 0.81.
  EXPECT_NEAR(nlohmann::json::parse(r.out)["tau"][0].get<double>(), 0.75, 1e-6);

  r = runCli("mass " + arm());
  ASSERT_EQ(r.code, 0) << r.err;
  j = nlohmann::json::parse(r.out);
  ASSERT_EQ(j["M"].size(), 1u);
  // m·r² = 0.25 plus the default armature of 0.02; the next run sets that to 0 and leaves 0.25.
  EXPECT_NEAR(j["M"][0].get<double>(), 0.27, 1e-6);
  r = runCli("mass " + arm() + " --armature 0");
  EXPECT_NEAR(nlohmann::json::parse(r.out)["M"][0].get<double>(), 0.25, 1e-6);
}

TEST_F(DynCli, UsageErrors) {
  struct Case {
    std::string args, message;
  };
  for (const Case& c : {Case{"rnea " + arm() + " --qd '[1, 2]'", "--qd must be an array of 1 numbers"},
                        Case{"rnea " + arm() + " --qdd 'x'", "--qdd is not valid JSON"},
                        Case{"mass " + arm() + " --armature -1", "--armature must be a number ≥ 0"}}) {
    CliRun r = runCli(c.args);
    // Bad arguments must end with exit code 2 and name the option on stderr.
    EXPECT_EQ(r.code, 2) << c.args;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
  }
}

}  // namespace
