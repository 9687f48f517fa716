// vantor-cli speaks one language: every command that works with a robot takes it as --builtin ID or
// --robot FILE (those that always took a positional FILE still do), home is the studio's home in
// every command, and line numbers count from 1 wherever they are printed.
#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "support/cli_files.h"
#include "support/cli_run.h"
#include "support/urdf_builders.h"

namespace vantor {
namespace {

using nlohmann::json;
using test::CliRun;
using test::runCli;

// Two joints; the first one's range leaves out 0, so that its home (the middle of the range, as the
// studio takes it) differs from zero clamped into the range.
std::string armUrdf() {
  return test::robotXml(
      test::linkXml("base") + test::linkXml("l1") + test::linkXml("tool0") +
      test::jointXml("j1", "revolute", "base", "l1",
                     "<origin xyz=\"0 0 0.1\"/><axis xyz=\"0 0 1\"/><limit lower=\"0.5\" upper=\"2.5\" effort=\"5\" "
                     "velocity=\"1\"/>") +
      test::jointXml("j2", "revolute", "l1", "tool0",
                     "<origin xyz=\"0.3 0 0\"/><axis xyz=\"0 1 0\"/><limit lower=\"-2\" upper=\"2\" effort=\"5\" "
                     "velocity=\"1\"/>"));
}

class RobotOptionsCli : public test::CliFiles {
protected:
  void SetUp() override {
    CliFiles::SetUp();
    arm = file("arm.urdf", armUrdf());
  }
  static json parsed(const CliRun& r) { return json::parse(r.out, nullptr, false); }
  std::string arm;
};

TEST_F(RobotOptionsCli, EveryRobotCommandTakesABuiltinARobotFileAndItsPositionalFile) {
  const std::string moves = file("moves.json", "[]"), program = file("p.txt", "wait 0.02");
  struct Case {
    std::string command, extra;
    bool positional;  // takes the robot file as its positional argument too
  };
  const std::vector<Case> cases = {
      {"fk", "", true},
      {"jac", "", true},
      {"ik", " --target '[1,0,0,0, 0,1,0,0, 0,0,1,0, 0.3,0,0.2,1]'", true},
      {"rnea", "", true},
      {"mass", "", true},
      {"inspect", "", true},
      {"safety", "", true},
      {"move", " --moves " + moves, true},
      {"load", "", true},
      {"urdf", "", true},
      {"compile " + program, "", false},
      {"run " + program, "", false},
  };
  for (const Case& c : cases) {
    std::vector<std::string> forms = {" --builtin mx58_2", " --robot " + arm};
    if (c.positional) forms.push_back(" " + arm);
    for (const std::string& form : forms) {
      CliRun r = runCli(c.command + form + c.extra);
      EXPECT_EQ(r.code, 0) << c.command << form << "\n" << r.err;
      EXPECT_FALSE(r.out.empty()) << c.command << form;
    }
    if (!c.positional) continue;
    CliRun both = runCli(c.command + " " + arm + " --builtin mx58_2" + c.extra);
    EXPECT_EQ(both.code, 2) << c.command;
    EXPECT_NE(both.err.find("give one of FILE, --builtin ID and --robot FILE"), std::string::npos) << both.err;
    CliRun none = runCli(c.command + c.extra);
    EXPECT_EQ(none.code, 2) << c.command;
  }
  // Both ways of naming the file are the same robot.
  EXPECT_EQ(runCli("fk --robot " + arm).out, runCli("fk " + arm).out);
}

TEST_F(RobotOptionsCli, HomeAndTheDefaultIkSeedAreTheStudiosHome) {
  for (const std::string& robot : {arm, std::string("--builtin mx58_2")}) {
    SCOPED_TRACE(robot);
    // In the order of the robot's degrees of freedom.
    auto inspected = nlohmann::ordered_json::parse(runCli("inspect " + robot).out, nullptr, false);
    ASSERT_TRUE(inspected.is_object());
    std::vector<double> home;
    for (const auto& [joint, value] : inspected["home"].items()) home.push_back(value.get<double>());

    json atHome = parsed(runCli("fk " + robot));
    ASSERT_TRUE(atHome.is_object());
    EXPECT_EQ(atHome, parsed(runCli("fk " + robot + " --home")));
    EXPECT_EQ(atHome, parsed(runCli("fk " + robot + " --q '" + json(home).dump() + "'")));

    // Seeded at home, the solver stands on the answer for home's own tool-centre frame.
    json ik = parsed(runCli("ik " + robot + " --target '" + atHome["tcp"].dump() + "'"));
    ASSERT_TRUE(ik.is_object());
    EXPECT_TRUE(ik["ok"].get<bool>());
    EXPECT_EQ(ik["iters"], 0);
    ASSERT_EQ(ik["q"].size(), home.size());
    for (size_t d = 0; d < home.size(); ++d) EXPECT_NEAR(ik["q"][d].get<double>(), home[d], 1e-9) << d;
  }
  json inspected = parsed(runCli("inspect " + arm));
  EXPECT_DOUBLE_EQ(inspected["home"]["j1"].get<double>(), 1.5);
}

TEST_F(RobotOptionsCli, LineNumbersCountFromOne) {
  CliRun compiled = runCli("compile " + file("p.txt", "wait 1\nmovel Nowhere") + " --builtin mx58_2");
  ASSERT_EQ(compiled.code, 0) << compiled.err;
  json c = parsed(compiled);
  ASSERT_EQ(c["errors"].size(), 1u);
  EXPECT_EQ(c["errors"][0]["line"], 2);
  EXPECT_EQ(c["errors"][0]["msg"].get<std::string>().rfind("line 2: ", 0), 0u);
  EXPECT_EQ(c["code"][0]["line"], 1);

  const std::string csv = (dir / "run.csv").string();
  CliRun ran =
      runCli("run " + file("w.txt", "wait 0.05\n\nwait 0.05") + " --builtin mx58_2 --dt 0.01 --csv '" + csv + "'");
  ASSERT_EQ(ran.code, 0) << ran.err;
  std::ifstream in(csv);
  std::string row;
  std::getline(in, row);
  std::set<std::string> lines;
  while (std::getline(in, row)) {
    const size_t line = row.find(',') + 1;  // the column after t
    lines.insert(row.substr(line, row.find(',', line) - line));
  }
  EXPECT_EQ(lines, (std::set<std::string>{"1", "3", "0"}));  // 0 once the program has ended
}

TEST_F(RobotOptionsCli, CompileAndRunTakeSeveralRobotsWithNamesAndTargetsEach) {
  // A joint target of the second robot: a quarter of a radian from its home on the first axis.
  const std::string right = file("right.json", R"([{"name": "R1", "q": {"joint_1": 1.8208, "joint_2": 0,
      "joint_3": -1.5708, "joint_4": 0, "joint_5": 1.5708, "joint_6": 0}}])");
  const std::string program = file("p.txt", "robot = right {\n  movej R1\n}\n");
  const std::string station = " --builtin mx58_2 --name left --builtin mx58_2 --name right --at 1.5,0,0,180";

  json taught = parsed(runCli("compile " + program + station + " --robot-targets " + right));
  EXPECT_EQ(taught["errors"], json::array()) << taught;
  json untaught = parsed(runCli("compile " + program + station));
  ASSERT_EQ(untaught["errors"].size(), 1u);
  EXPECT_EQ(untaught["errors"][0]["msg"], "line 2: unknown target \"R1\" for right: teach it first");

  CliRun ran = runCli("run " + program + station + " --robot-targets " + right + " --dt 0.01");
  EXPECT_EQ(ran.code, 0) << ran.out << ran.err;
  EXPECT_EQ(parsed(ran)["state"], "finished");

  // --targets stays the active robot's wherever it stands, as it always was.
  json active = parsed(runCli("compile " + program + station + " --targets " + right));
  EXPECT_EQ(active["errors"], untaught["errors"]);
  EXPECT_EQ(parsed(runCli("compile " + file("left.txt", "movej R1") + station + " --targets " + right))["errors"],
            json::array());

  CliRun twice = runCli("compile " + program + station + " --robot-targets " + right + " --robot-targets " + right);
  EXPECT_EQ(twice.code, 2);
  EXPECT_NE(twice.err.find("--robot-targets given twice for one robot"), std::string::npos) << twice.err;
}

}  // namespace
}  // namespace vantor
