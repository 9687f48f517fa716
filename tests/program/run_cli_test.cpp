// vantor-cli run: programs run headless on the built-in robot, from a program file or a text with a
// targets file.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "support/cli_files.h"
#include "support/cli_run.h"

namespace vantor {
namespace {

namespace fs = std::filesystem;

struct RunResult {
  int status = 0;
  nlohmann::json out;
};

class RunCli : public test::CliFiles {
protected:
  RunResult cli(const std::string& args) {
    test::CliRun run =
        test::runCli("run " + args + " --builtin mx58_2 --assets '" + std::string(VANTOR_SOURCE_DIR) + "/assets'");
    return {run.code, nlohmann::json::parse(run.out, nullptr, false)};
  }
  static bool logged(const RunResult& r, const std::string& msg) {
    for (const auto& line : r.out["log"])
      if (line["msg"] == msg) return true;
    return false;
  }
};

// Targets around the MX58's home TCP (0.398, 0.110, 0.148), tool pointing down.
const char* kTargets = R"([
  {"name": "A", "q": {}, "wobj": "wobj0", "pose": {"xyz": [0.45, 0.2, 0.15], "rpy": [3.14159265358979, 0, 0]}},
  {"name": "B", "q": {}, "wobj": "wobj0", "pose": {"xyz": [0.45, 0.0, 0.15], "rpy": [3.14159265358979, 0, 0]}}
])";

TEST_F(RunCli, ALoopingProgramFileEndsAtItsStop) {
  // Its work objects come with it.
  nlohmann::json record = {{"text", "movel A z10\nn = n + 1\nif n >= 2 then\nstop\nendif\nmovel B z10 wobj=Table"},
                           {"targets", nlohmann::json::parse(kTargets)},
                           {"frames", {{{"name", "Table"}, {"xyz", {0, 0, 0.02}}, {"rpy", {0, 0, 0}}}}},
                           {"loop", true}};
  const std::string csv = (dir / "run.csv").string();
  RunResult r = cli(file("cell.program.json", record.dump()) + " --csv '" + csv + "'");
  ASSERT_TRUE(r.out.is_object());
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out["state"], "finished");
  EXPECT_TRUE(logged(r, "Program stopped by stop"));
  EXPECT_GT(r.out["cycleTime"].get<double>(), 1.0);
  EXPECT_TRUE(r.out["stops"].empty());
  std::ifstream in(csv);
  std::string header;
  std::getline(in, header);
  EXPECT_EQ(header.rfind("t,line,x,y,z,", 0), 0u);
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
    RunResult r = cli(file("p.txt", c.text) + targets + c.extra);
    ASSERT_TRUE(r.out.is_object());
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out["state"], c.state);
  }
  RunResult timedOut = cli(file("p.txt", cases[0].text) + targets);
  EXPECT_EQ(timedOut.out["stops"], nlohmann::json::array({"wait_di 1 timed out after 0.5 s"}));
  RunResult bad = cli(file("p.txt", cases[1].text) + targets);
  ASSERT_EQ(bad.out["errors"].size(), 1u);
  EXPECT_EQ(bad.out["errors"][0]["line"], 1);
  RunResult capped = cli(file("p.txt", cases[2].text) + targets + cases[2].extra);
  EXPECT_NEAR(capped.out["cycleTime"].get<double>(), 1, 0.02);
}

TEST_F(RunCli, FilesWithFieldsOfTheWrongTypeAreRefused) {
  // A pose short of a coordinate would send the robot to the target's stored joints instead.
  const std::string program = file("cell.program.json", R"({"text": "movel A", "targets": [
      {"name": "A", "q": {}, "pose": {"xyz": [0.45, 0.2], "rpy": [3.14159265358979, 0, 0]}}]})");
  const std::string targets = file("targets.json", R"([{"name": "A", "wobj": 0}])");
  const std::string text = file("p.txt", "movel A");
  struct Case {
    std::string args, message;
  } cases[] = {
      {"run " + program, program + ": target \"A\": \"pose\" must hold \"xyz\" and \"rpy\", three finite numbers each"},
      {"compile " + program, program + ": target \"A\": \"pose\" must hold"},
      {"run " + text + " --targets " + targets, targets + ": target \"A\": \"wobj\" must be a string, not a number"},
  };
  for (const Case& c : cases) {
    test::CliRun r = test::runCli(c.args + " --builtin mx58_2");
    EXPECT_EQ(r.code, 1) << c.args;
    EXPECT_TRUE(r.out.empty()) << r.out;
    // The file's name as given, without the quotes the command line needs.
    std::string message = c.message;
    std::erase(message, '\'');
    EXPECT_NE(r.err.find(message), std::string::npos) << r.err;
  }
}

// The speed override scales the whole cycle; without it the run is at the default 50 %.
TEST_F(RunCli, OverrideScalesTheCycle) {
  const std::string prog = file("p.txt", "movel A\nmovel B") + " --targets " + file("targets.json", kTargets);
  RunResult half = cli(prog), full = cli(prog + " --override 1");
  ASSERT_EQ(half.status, 0);
  ASSERT_EQ(full.status, 0);
  // Up to the frames by which each move's end is rounded up.
  EXPECT_NEAR(half.out["cycleTime"].get<double>(), 2 * full.out["cycleTime"].get<double>(), 4 * 0.0166);
  for (const char* bad : {"0", "1.5", "fast"}) {
    test::CliRun r = test::runCli("run " + prog + " --builtin mx58_2 --override " + bad);
    EXPECT_EQ(r.code, 2) << bad;
    EXPECT_NE(r.err.find("--override must be a number from 0.01 to 1"), std::string::npos) << r.err;
  }
}

// A program that starts against a fixed post stops at once; with scene collision switched off by
// --check it runs to its end. An unknown check is a usage error.
TEST_F(RunCli, ChecksSwitchedOffDoNotStopTheRun) {
  const std::string targets = " --targets " + file("targets.json", kTargets);
  const std::string scene = " --scene " + file("post.json", R"([{"type": "box", "name": "post", "xyz": [0.3, 0.0, 0.38],
                                                                "size": [0.05, 0.3, 0.05], "fixed": true}])");
  const std::string program = file("p.txt", "movel A\nmovel B");
  RunResult stopped = cli(program + targets + scene);
  ASSERT_TRUE(stopped.out.is_object());
  EXPECT_EQ(stopped.status, 1);
  ASSERT_FALSE(stopped.out["stops"].empty());
  EXPECT_NE(stopped.out["stops"][0].get<std::string>().find(" hits post"), std::string::npos);

  RunResult through = cli(program + targets + scene + " --check scene=off");
  EXPECT_EQ(through.status, 0);
  EXPECT_EQ(through.out["state"], "finished");
  EXPECT_TRUE(through.out["stops"].empty());

  EXPECT_EQ(cli(program + targets + " --check scene=off,wrist=on").status, 2);
}

}  // namespace
}  // namespace vantor
