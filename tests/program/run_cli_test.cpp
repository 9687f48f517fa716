// vantor-cli run: programs run headless on the built-in robot, from a program file or a text with a
// targets file.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "support/cli_run.h"

namespace vantor {
namespace {

using test::CliRun;
using test::runCli;

namespace fs = std::filesystem;

class RunCli : public ::testing::Test {
protected:
  void SetUp() override {
    dir = fs::temp_directory_path() / ("vantor_run_cli_" + std::to_string(::getpid()));
    fs::create_directories(dir);
  }
  void TearDown() override { fs::remove_all(dir); }
  std::string file(const std::string& name, const std::string& text) {
    fs::path p = dir / name;
    std::ofstream(p) << text;
    return "'" + p.string() + "'";
  }
  TEST_F(RunCli, EndsOtherThanFinishedExitWithOne) {
  const std::string targets = " --targets " + file("targets.json", kTargets);
  struct Case {
    const char* text;
    const char* extra;
    const char* state;
  } cases[] = {{"movel A\nwait_di 1 1 timeout=0.5", "", "paused"},
               {"movel Nowhere", "", "stopped"},
               {"wait 100", " --max-time 1", "stopped"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    CliRun r = runCli(file("p.txt", c.text) + targets + c.extra);
    ASSERT_TRUE(r.out.is_object());
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.out["state"], c.state);
  }
  CliRun timedOut = runCli(file("p.txt", cases[0].text) + targets);
  EXPECT_EQ(timedOut.out["stops"], nlohmann::json::array({"wait_di 1 timed out after 0.5 s"}));
  CliRun bad = runCli(file("p.txt", cases[1].text) + targets);
  ASSERT_EQ(bad.out["errors"].size(), 1u);
  EXPECT_EQ(bad.out["errors"][0]["line"], 1);
  CliRun capped = runCli(file("p.txt", cases[2].text) + targets + cases[2].extra);
  EXPECT_NEAR(capped.out["cycleTime"].get<double>(), 1, 0.02);
}

}  // namespace
}  // namespace vantor
