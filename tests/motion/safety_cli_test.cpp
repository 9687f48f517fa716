// vantor-cli safety: one check of a built-in robot, with its hits and the stop they cause.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include <nlohmann/json.hpp>

#include "support/cli_files.h"
#include "support/cli_run.h"

namespace vantor {
namespace {

using test::CliRun;
using test::runCli;

using nlohmann::json;

class SafetyCli : public test::CliFiles {};

TEST_F(SafetyCli, HitsAndTheStopOfOneCheck) {
  CliRun home = runCli("safety --builtin mx58_2");
  ASSERT_EQ(home.code, 0) << home.err;
  json j = json::parse(home.out);
  EXPECT_EQ(j["links"].size(), 14u);
  EXPECT_EQ(j["links"][0]["seg"], -1);
  EXPECT_TRUE(j["hits"].empty());
  EXPECT_EQ(j["state"], "idle");

  // The shoulder's lowest sphere crosses a floor raised to 4 cm; the base never counts.
  j = json::parse(runCli("safety --builtin mx58_2 --floor 0.04").out);
  EXPECT_EQ(j["fault"], "motor_2_link_1 crosses Floor");
  EXPECT_EQ(j["hitLinks"], json::array({"motor_2_link_1"}));
  EXPECT_EQ(j["state"], "stopped");

  j = json::parse(runCli("safety --builtin mx58_2 --q '[1.5708, 0, -2.77, 0, -1.43, 0, 0]'").out);
  // Folded down to the base: the wrist also dips into the floor, which comes first.
  EXPECT_EQ(j["fault"], j["hits"][0]);
  EXPECT_TRUE(j["fault"].get<std::string>().ends_with(" crosses Floor")) << j["fault"];
  EXPECT_NE(std::find(j["hits"].begin() + 1, j["hits"].end(), "self-collision motor_1_link_1 ↔ motor_5_link_1"),
            j["hits"].end());

  const std::string objects = file("objects.json", R"([{"type": "box", "name": "post", "xyz": [0.3, 0.0, 0.38],
                                                         "size": [0.05, 0.3, 0.05], "fixed": true}])");
  j = json::parse(runCli("safety --builtin mx58_2 --objects " + objects).out);
  EXPECT_EQ(j["fault"].get<std::string>().substr(j["fault"].get<std::string>().find(' ')), " hits post");

  EXPECT_EQ(runCli("safety --builtin mx58_2 --q '[1]'").code, 2);
  EXPECT_EQ(runCli("safety --builtin nope").code, 1);
}

// --check switches the named checks and keeps the others at their defaults.
TEST_F(SafetyCli, ChecksAreSwitchedByName) {
  const std::string folded = " --q '[1.5708, 0, -2.77, 0, -1.43, 0, 0]'";
  CliRun run = runCli("safety --builtin mx58_2" + folded);
  ASSERT_EQ(run.code, 0) << run.err;
  json j = json::parse(run.out);
  EXPECT_EQ(j["checks"], json::parse(R"({"self": true, "scene": true, "speed": true, "torque": false})"));
  auto selfHits = [](const json& out) {
    return std::count_if(out["hits"].begin(), out["hits"].end(),
                         [](const json& h) { return h.get<std::string>().rfind("self-collision ", 0) == 0; });
  };
  EXPECT_GT(selfHits(j), 0);

  j = json::parse(runCli("safety --builtin mx58_2 --check self=off,torque=on" + folded).out);
  EXPECT_EQ(j["checks"], json::parse(R"({"self": false, "scene": true, "speed": true, "torque": true})"));
  EXPECT_EQ(selfHits(j), 0);
  EXPECT_FALSE(j["hits"].empty()) << "the floor plane is still watched";

  for (const char* bad : {"elbow=on", "self=maybe"}) {
    SCOPED_TRACE(bad);
    run = runCli(std::string("safety --builtin mx58_2 --check ") + bad);
    EXPECT_EQ(run.code, 2);
    EXPECT_NE(run.err.find("--check: "), std::string::npos) << run.err;
  }
}

}  // namespace
}  // namespace vantor
