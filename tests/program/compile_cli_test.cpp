// vantor-cli compile on program files of each kind, for the built-in robot and a URDF file.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/program/compiled_json.h"
#include "engine/program/program_record.h"
#include "support/cli_files.h"
#include "support/cli_run.h"
#include "support/ctl_robots.h"

namespace vantor {
namespace {

using test::CliRun;
using test::runCli;

// In a folder of its own: a robot file outside any package is read with the files beside it.
class CompileCli : public test::CliFiles {};

TEST_F(CompileCli, ProgramFileWithTargetsAndWorkObjects) {
  Target p1;
  p1.name = "P1";
  p1.pose = Pose{{0.4, 0, 0.3}, {3.14, 0, 0}};
  ProgramRecord r{
      "movel P1 wobj=wobj1 z10\nmoveabsj [0, 0, 0, 0, 0, 0]\njoint 7 = 1\ncall pick\nproc pick\n  movel P2\nendproc",
      {p1},
      nlohmann::ordered_json::parse(R"([{"name": "wobj1"}])"),
      false};
  std::string program = file("cell.program.json", programFileText(r, "mx58"));
  CliRun run = runCli("compile " + program + " --builtin mx58_2");
  ASSERT_EQ(run.code, 0) << run.err;
  auto j = nlohmann::ordered_json::parse(run.out);
  // The same text compiled here for six arm joints and the file's targets and work objects.
  CompileEnv env;
  env.targets = &r.targets;
  env.wobjs = {"wobj1"};
  env.robots = {{"builtin:mx58_2", "MX58", &r.targets, 6}};
  EXPECT_EQ(j, compiledJson(compile(r.text, env)));
  EXPECT_EQ(j["errors"].size(), 2u);
  EXPECT_EQ(j["errors"][0]["line"], 3);
  EXPECT_EQ(j["errors"][0]["msg"], "line 3: joint <1…6> = <value>");
  EXPECT_EQ(j["errors"][1]["msg"], "line 6: unknown target \"P2\": teach it first");
  EXPECT_EQ(j["procs"]["pick"], 4);
}

TEST_F(CompileCli, PlainTextForARobotFileAndBadFiles) {
  std::string robot = file("arm.urdf", "<robot name=\"arm\">" + test::planarArmXml() + "</robot>");
  std::string text = file("prog.mod", "moveabsj [10, 20]\nwait 1");
  CliRun run = runCli("compile " + text + " --robot " + robot);
  ASSERT_EQ(run.code, 0) << run.err;
  auto j = nlohmann::ordered_json::parse(run.out);
  EXPECT_TRUE(j["errors"].empty()) << run.out;
  EXPECT_EQ(j["code"][0]["op"], "moveabsj");

  CliRun bad = runCli("compile " + file("x.program.json", "{oops") + " --builtin mx58_2");
  EXPECT_EQ(bad.code, 1);
  EXPECT_NE(bad.err.find("Not a program file: "), std::string::npos) << bad.err;
  EXPECT_EQ(runCli("compile " + text).code, 2);
  EXPECT_EQ(runCli("compile " + text + " --name a --builtin mx58_2").code, 2);
}

}  // namespace
}  // namespace vantor
