// vantor-cli configs, autoconfig and paths on the built-in MX58: what each prints, the program file
// given back in its own form, refusals as errors, path checks and a move along a path.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "support/cli_files.h"
#include "support/cli_run.h"

namespace vantor {
namespace {

using ::testing::HasSubstr;

// All four poses point the tool straight down, a half turn about x. The empty "q" means no joints
// are stored, so autoconfig has something to find. Spare is the one target that kText never moves
// to, which lets the tests tell used targets from unused ones.
const char* kTargets = R"([
  {"name": "A", "q": {}, "wobj": "wobj0", "pose": {"xyz": [0.45, 0.2, 0.15], "rpy": [3.14159265358979, 0, 0]}},
  {"name": "B", "q": {}, "wobj": "wobj0", "pose": {"xyz": [0.45, 0.0, 0.15], "rpy": [3.14159265358979, 0, 0]}},
  {"name": "C", "q": {}, "wobj": "wobj0", "pose": {"xyz": [0.40, -0.1, 0.2], "rpy": [3.14159265358979, 0, 0]}},
  {"name": "Spare", "q": {}, "wobj": "wobj0", "pose": {"xyz": [0.40, 0.0, 0.2], "rpy": [3.14159265358979, 0, 0]}}
])";

// Mixes comments, a blank line, indentation and moves with and without a zone, so an edit that
// disturbs text it should leave alone shows up in the exact comparisons below.
const char* kText = "# cell\nmovej A speed=500 fine # go\nmovel B\ncall Edge\n\nproc Edge\n  movel C z10\n  movel A\nendproc\n";

class PathsCli : public test::CliFiles {
protected:
  // The program file comes straight after the command and rest goes last, so rest may begin with
  // options and still end with the path action and its arguments.
  test::CliRun cli(const std::string& command, const std::string& program, const std::string& rest) {
    return test::runCli(command + " " + program + " --builtin mx58_2 " + rest);
  }
  // The cell program and its targets as a .program.json file.
  std::string cellRecord() {
    // The targets are parsed first so that they nest as an array; passed as they are, they would
    // be stored as one long string.
    return file("cell.program.json", nlohmann::json({{"text", kText}, {"targets", nlohmann::json::parse(kTargets)}}).dump());
  }
};

TEST_F(PathsCli, ConfigsListsThePosesConfigurationsSeedFirst) {
  // The matrix is listed column by column: the last four numbers hold the position (0.4, 0.0,
  // 0.25), and the diagonal 1, -1, -1 turns the tool downwards. The single quotes keep it one
  // argument on the command line.
  const std::string T = "'[1,0,0,0, 0,-1,0,0, 0,0,-1,0, 0.4,0.0,0.25,1]'";
  const test::CliRun a = test::runCli("configs --builtin mx58_2 --target " + T);
  ASSERT_EQ(a.code, 0) << a.err;
  const nlohmann::json j = nlohmann::json::parse(a.out);
  // The second configuration is indexed below, so fewer than two has to end the test here.
  ASSERT_GE(j["count"].get<int>(), 2);
  const nlohmann::json& first = j["configurations"][0];
  for (const char* key : {"q", "code", "dist", "turn", "self"}) EXPECT_TRUE(first.contains(key)) << key;
  // Seeded with the second one's joints, that one comes first.
  const std::string seed = "'" + j["configurations"][1]["q"].dump() + "'";
  const nlohmann::json s = nlohmann::json::parse(test::runCli("configs --builtin mx58_2 --target " + T + " --seed " + seed).out);
  // The distance is measured from the seed, so seeding with a configuration's own joints brings it
  // down to nearly zero.
  EXPECT_LT(s["configurations"][0]["dist"].get<double>(), 1e-6);
  EXPECT_EQ(s["configurations"][0]["code"], j["configurations"][1]["code"]);
  // Two numbers are no matrix. That is a usage error, exit code 2, while an edit or check that
  // fails exits with 1.
  EXPECT_EQ(test::runCli("configs --builtin mx58_2 --target '[1,2]'").code, 2);
}

TEST_F(PathsCli, PathsPrintsTheNewTextOrTheRecord) {
  const std::string text = file("cell.txt", kText), targets = file("targets.json", kTargets);
  // The program goes to stdout and the report to stderr, so the two are checked separately.
  // Reversing swaps the targets but leaves the zones on their lines: "C z10, A" becomes "A z10,
  // C".
  const test::CliRun reversed = cli("paths", text, "--targets " + targets + " reverse Edge");
  ASSERT_EQ(reversed.code, 0) << reversed.err;
  EXPECT_EQ(reversed.out, "# cell\nmovej A speed=500 fine # go\nmovel B\ncall Edge\n\nproc Edge\n  movel A z10\n  movel C\nendproc\n");
  EXPECT_THAT(reversed.err, HasSubstr("Edge reversed"));

  // Z50 is written in lower case, takes the place of an existing fine or z10, and is appended
  // where a move had no zone. The call has no zone and stays as it was.
  const test::CliRun zoned = cli("paths", text, "--targets " + targets + " zone main,Edge Z50");
  EXPECT_EQ(zoned.out,
            "# cell\nmovej A speed=500 z50 # go\nmovel B z50\ncall Edge\n\nproc Edge\n  movel C z50\n  movel A z50\nendproc\n");

  // Main counts three items, two moves and the call; its comment line and blank line are not
  // items.
  const test::CliRun outline = cli("paths", text, "--targets " + targets + " outline");
  const nlohmann::json tree = nlohmann::json::parse(outline.out);
  EXPECT_EQ(tree["main"].size(), 3u);
  EXPECT_EQ(tree["paths"][0]["name"], "Edge");
  EXPECT_EQ(tree["paths"][0]["items"][0]["label"], "MoveL C");

  // A path edit has no business with loop, so it is set here to show that fields beside the text
  // and targets survive.
  const nlohmann::json record = {{"text", kText}, {"targets", nlohmann::json::parse(kTargets)}, {"loop", true}};
  const std::string prog = file("cell.program.json", record.dump());
  const test::CliRun removed = cli("paths", prog, "remove-unused");
  ASSERT_EQ(removed.code, 0) << removed.err;
  const nlohmann::json after = nlohmann::json::parse(removed.out);
  EXPECT_EQ(after["text"], kText);
  EXPECT_EQ(after["loop"], true);
  EXPECT_EQ(after["targets"].size(), 3u);

  // Numbers follow the order of the moves in Edge: with start 1 and step 1, C becomes E1 and A
  // becomes E2.
  const test::CliRun renamed = cli("paths", prog, "rename Edge --prefix E --start 1 --step 1");
  EXPECT_THAT(nlohmann::json::parse(renamed.out)["text"].get<std::string>(), HasSubstr("  movel E1 z10\n  movel E2\n"));
  const test::CliRun refused = cli("paths", prog, "rename Edge --prefix E --start 1 --step 0");
  EXPECT_EQ(refused.code, 1);
  EXPECT_THAT(refused.err, HasSubstr("The step is a whole number from 1"));
  EXPECT_EQ(refused.out, "");

  // Translating changes the targets and not the text, so with a text file as input stdout repeats
  // the program and the shift shows in the report alone.
  const test::CliRun moved = cli("paths", text, "--targets " + targets + " translate Edge 0 0 10");
  EXPECT_EQ(moved.out, kText);
  EXPECT_THAT(moved.err, HasSubstr("Edge moved by 0.0, 0.0, 10.0 mm"));
  EXPECT_EQ(cli("paths", text, "--targets " + targets + " rotate Edge --axis Q --deg 5").code, 2);
}

TEST_F(PathsCli, AutoconfigGivesTheRecordWithNewJointsOrTheFailure) {
  const test::CliRun r = cli("autoconfig", cellRecord(), "--mode all");
  ASSERT_EQ(r.code, 0) << r.err << r.out;
  const nlohmann::json j = nlohmann::json::parse(r.out);
  EXPECT_TRUE(j["ok"]);
  // Every target the program moves to was taught without joints: each gets them.
  EXPECT_EQ(j["changed"], nlohmann::json::parse(R"(["A", "B", "C"])"));
  for (const auto& t : j["record"]["targets"])
    if (t["name"] != "Spare") EXPECT_EQ(t["q"].size(), 6u) << t["name"];

  const nlohmann::json far = {{"text", "movel A\nmovel Far\n"},
                              {"targets", nlohmann::json::parse(R"([
    {"name": "A", "pose": {"xyz": [0.45, 0.2, 0.15], "rpy": [3.14159265358979, 0, 0]}},
    {"name": "Far", "pose": {"xyz": [3, 0, 0.15], "rpy": [3.14159265358979, 0, 0]}}])")}};
  const test::CliRun bad = cli("autoconfig", file("far.program.json", far.dump()), "--path main");
  EXPECT_EQ(bad.code, 1);
  const nlohmann::json b = nlohmann::json::parse(bad.out);
  EXPECT_FALSE(b["ok"]);
  EXPECT_THAT(b["message"].get<std::string>(),
              HasSubstr("Auto configuration of main failed: no configuration can run line 2 (movel Far)"));
}

TEST_F(PathsCli, CheckTellsWhetherThePathsCanBeRun) {
  // Without names the check covers main and Edge, hence 2.
  const test::CliRun all = cli("paths", cellRecord(), "check");
  ASSERT_EQ(all.code, 0) << all.err << all.out;
  const nlohmann::json a = nlohmann::json::parse(all.out);
  EXPECT_TRUE(a["ok"]);
  EXPECT_EQ(a["message"], "Every path can be run");
  EXPECT_EQ(a["checked"], 2);

  // Main doesn't call Edge here, so the same file fails when Edge is checked and passes when main
  // is checked alone.
  const nlohmann::json far = {{"text", "movel A\n\nproc Edge\n  movel Far\nendproc\n"},
                              {"targets", nlohmann::json::parse(R"([
    {"name": "A", "pose": {"xyz": [0.45, 0.2, 0.15], "rpy": [3.14159265358979, 0, 0]}},
    {"name": "Far", "pose": {"xyz": [3, 0, 0.15], "rpy": [3.14159265358979, 0, 0]}}])")}};
  const std::string prog = file("far.program.json", far.dump());
  const test::CliRun bad = cli("paths", prog, "check main,Edge");
  EXPECT_EQ(bad.code, 1);
  const nlohmann::json b = nlohmann::json::parse(bad.out);
  EXPECT_FALSE(b["ok"]);
  EXPECT_EQ(b["message"], "Edge: Far out of reach");
  EXPECT_EQ(b["outOfReach"], nlohmann::json::parse(R"(["Far"])"));
  const nlohmann::json m = nlohmann::json::parse(cli("paths", prog, "check main").out);
  EXPECT_EQ(m["message"], "main can be run");
}

TEST_F(PathsCli, MoveAlongEndsAtThePathsLastTarget) {
  const std::string prog = cellRecord();
  const test::CliRun r = cli("paths", prog, "move-along Edge");
  ASSERT_EQ(r.code, 0) << r.err << r.out;
  const nlohmann::json j = nlohmann::json::parse(r.out);
  EXPECT_TRUE(j["ok"]);
  EXPECT_GT(j["time"].get<double>(), 0);
  // Edge runs C and then A, so the TCP must end at A's coordinates.
  const std::vector<double> tcp = j["tcp"], a{0.45, 0.2, 0.15};
  for (int k = 0; k < 3; ++k) EXPECT_NEAR(tcp[k], a[k], 1e-4) << k;
  EXPECT_EQ(cli("paths", prog, "move-along").code, 2);
}

}  // namespace
}  // namespace vantor
