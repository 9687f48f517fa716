// vantor-cli station and run --station as a script uses them: make, list, export, import, check,
// run a station file's program, and show its tree and a row's menu.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/core/base64.h"
#include "support/belt_pick.h"
#include "support/cli_files.h"
#include "support/cli_run.h"

namespace vantor {
namespace {

using nlohmann::json;

// Runs the station subcommand against one stations folder under dir, so a station made by one call
// is there for the info, list, paste and check calls that follow in the same test.
class StationCli : public test::CliFiles {
protected:
  // The folder option goes after the caller's arguments, and the single quotes keep a path with
  // spaces in one piece, as they do for 'Cell A' below.
  test::CliRun station(const std::string& args) {
    return test::runCli("station " + args + " --dir '" + (dir / "stations").string() + "'");
  }
  // With exceptions switched off, output that is not JSON becomes a discarded value instead of a
  // parse error. A later lookup by key in that value still throws, so an assert on the exit code
  // before out() gives the clearer failure.
  static json out(const test::CliRun& r) { return json::parse(r.out, nullptr, false); }
};

TEST_F(StationCli, PastesCopiedRowsAndSavesTheStation) {
  const std::string id = out(station("new Cell --builtin mx58_2"))["id"];
  const std::string key = out(station("info " + id))["robots"][0]["key"];
  // A copied row is named by its tree key: the row's kind, a colon, then the robot's own key from
  // the info output.
  const test::CliRun pasted = station("paste " + id + " robot:" + key);
  ASSERT_EQ(pasted.code, 0) << pasted.err;
  EXPECT_EQ(out(pasted)["kind"], "robot");
  // Asking info in a separate run reads the station back from the folder, so two robots here prove
  // that the paste was saved and not just reported.
  const json robots = out(station("info " + id))["robots"];
  ASSERT_EQ(robots.size(), 2u);
  EXPECT_EQ(out(pasted)["message"], "Pasted " + robots[1]["name"].get<std::string>());
  // Here the robot's key comes with a second one, tgt:P1. The command has to exit nonzero and give
  // its reason on stderr.
  const test::CliRun refused = station("paste " + id + " robot:" + key + " tgt:P1");
  EXPECT_NE(refused.code, 0);
  EXPECT_NE(refused.err.find("Pick something to copy"), std::string::npos) << refused.err;
}

TEST_F(StationCli, MakesListsExportsImportsAndChecks) {
  const test::CliRun made = station("new 'Cell A' --builtin mx58_2");
  ASSERT_EQ(made.code, 0) << made.err;
  const std::string id = out(made)["id"];

  const json list = out(station("list"));
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(list[0]["id"], id);
  EXPECT_EQ(list[0]["name"], "Cell A");
  const json info = out(station("info " + id));
  EXPECT_EQ(info["robots"][0]["source"]["id"], "mx58_2");
  // Tool -1 stands beside the gripper mode of a new robot; the pick test further down uses mode
  // "tool" with 0, the index of its single entry in tools.
  EXPECT_EQ(info["robots"][0]["ee"], json({{"mode", "gripper"}, {"tool", -1}}));

  const std::string file = (dir / "cell.station").string();
  ASSERT_EQ(station("export " + id + " --out '" + file + "'").code, 0);
  const test::CliRun imported = station("import '" + file + "'");
  ASSERT_EQ(imported.code, 0) << imported.err;
  // The exported file came from a station still in the folder, so the import must get an id of its
  // own. Reusing the old one would leave one station in the list instead of two.
  EXPECT_NE(out(imported)["id"], id);
  EXPECT_EQ(out(station("list")).size(), 2u);

  // check takes either a file or the id of a stored station, and answers both through the exit
  // code.
  EXPECT_EQ(station("check --file '" + file + "'").code, 0);
  EXPECT_EQ(station("check " + id).code, 0);
  // The local string named file hides the fixture's file() method from here on, hence this->. The
  // same holds in the later tests, where the name is already in scope in its own initializer.
  const test::CliRun damaged = station("check --file " + this->file("bad.station", R"({"data":{"format":"x"}})"));
  EXPECT_EQ(damaged.code, 1);
  // A failed check still prints JSON on stdout, with the reason in it, so a script can read the
  // verdict as well as the exit code.
  EXPECT_EQ(out(damaged)["reason"], "not a Vantor station");
  EXPECT_EQ(station("check no/such").code, 1);
}

TEST_F(StationCli, RunsTheActiveRobotsProgramOfAStationFile) {
  // The extra pair of braces round the robot makes "robots" an array holding one object; without
  // it the pairs would become a plain object. No "active" field is given, and the single robot is
  // the one whose program runs.
  const std::string file = this->file("cell.station", json{{"meta", json::object()},
                                                           {"data",
                                                            {{"format", "tolvar-station"},
                                                             {"robots",
                                                              {{{"key", "arm"},
                                                                {"name", "Arm"},
                                                                {"source", {{"kind", "builtin"}, {"id", "mx58_2"}}},
                                                                {"prog", {{"text", "wait 0.2\nwait 0.1\n"}}}}}}}}}
                                                          .dump());
  const test::CliRun r = test::runCli("run --station " + file + " --assets '" + std::string(VANTOR_SOURCE_DIR) + "/assets'");
  ASSERT_EQ(r.code, 0) << r.err << r.out;
  const json result = out(r);
  EXPECT_EQ(result["state"], "finished");
  // The program waits 0.2 and then 0.1, so the cycle should take 0.3; the tolerance of 0.05 leaves
  // room for what the run adds around the waits.
  EXPECT_NEAR(result["cycleTime"].get<double>(), 0.3, 0.05);
}

// The station file alone says which tool the robot carries, where the belt runs and which work
// object follows it: the run picks the fed parts off the belt with them.
TEST_F(StationCli, RunsAPickWithTheStationsToolBeltAndTrackingWorkObject) {
  // The yaw of 3.14159 in the placement turns the arm half a turn about z. "ee" picks tool 0, the
  // cup, whose mesh travels inside the file as base64, so the run needs no mesh file beside it.
  const json data = {{"format", "tolvar-station"},
                     {"robots",
                      {{{"key", "arm"},
                        {"name", "Arm"},
                        {"source", {{"kind", "builtin"}, {"id", "mx58_2"}}},
                        {"placement", {{"xyz", {0, 0, 0}}, {"rpy", {0, 0, 3.14159265358979}}}},
                        {"ee", {{"mode", "tool"}, {"tool", 0}}},
                        {"prog", test::beltPickProgram()}}}},
                     {"tools", {{{"name", "cup"}, {"file", "cup.stl"}, {"b64", base64Encode(test::suctionCupStl())},
                                 {"grip", "vacuum"}}}},
                     {"scene", test::beltPickScene()},
                     {"frames", {test::beltTrackingFrame()}}};
  const std::string file = this->file("pick.station", json{{"meta", json::object()}, {"data", data}}.dump());
  const test::CliRun r = test::runCli("run --station " + file + " --override 1 --assets '" +
                                      std::string(VANTOR_SOURCE_DIR) + "/assets'");
  ASSERT_EQ(r.code, 0) << r.err << r.out;
  test::expectThreePartsInARow(out(r));
}

// The tree of a station file as first shown, the matches of a search, a row's menu, and a row
// that is not there.
TEST_F(StationCli, ShowsAStationFilesTreeAndARowsMenu) {
  // The program, scene and work object are those of the pick test, but tool and placement are left
  // out because this station is shown and not run.
  const json data = {{"format", "tolvar-station"},
                     {"robots",
                      {{{"key", "arm"}, {"name", "Arm"}, {"source", {{"kind", "builtin"}, {"id", "mx58_2"}}}, {"prog", test::beltPickProgram()}}}},
                     {"scene", test::beltPickScene()},
                     {"frames", {test::beltTrackingFrame()}}};
  const std::string file = this->file("pick.station", json{{"meta", json::object()}, {"data", data}}.dump());
  // An empty rest asks for the default view, which is the Layout tab.
  auto tree = [&](const std::string& rest) { return test::runCli("station tree " + file + " " + rest); };

  const test::CliRun layout = tree("");
  ASSERT_EQ(layout.code, 0) << layout.err;
  const json rows = out(layout)["rows"];
  ASSERT_FALSE(rows.empty());
  EXPECT_EQ(rows[0]["key"], "station");
  EXPECT_TRUE(rows[0]["bold"]);
  // A key that is not listed gives a null value, so comparing its label then fails the expectation
  // without needing a separate check for the row.
  auto row = [](const json& list, const std::string& key) {
    for (const json& r : list)
      if (r["key"] == key) return r;
    return json();
  };
  EXPECT_EQ(row(rows, "robot:arm")["label"], "Arm");
  EXPECT_EQ(row(rows, "robot:arm")["depth"], 2);
  EXPECT_TRUE(row(rows, "lwobj:wobj0")["dim"]);

  const json found = out(tree("--tab paths --search drop"))["rows"];
  std::vector<std::string> keys;
  // The keys are collected in the order the rows are shown, so the comparison below checks the
  // nesting order as well as which rows survive the search.
  for (const json& r : found) keys.push_back(r["key"]);
  // The target with the folders down to it, then main with its three moves to Drop.
  EXPECT_EQ(keys, (std::vector<std::string>{"pt:root", "wobjs", "wobj:wobj0", "of:wobj0", "tgt:Drop", "procs", "proc:", "ins:7", "ins:8", "ins:10"}));

  const test::CliRun menu = tree("--tab paths --menu tgt:Drop");
  ASSERT_EQ(menu.code, 0) << menu.err;
  const json items = out(menu)["menu"];
  // Both stay null when the menu has no entry with that label, which is what is_object() checks
  // for "Add to path" before its submenu is read.
  json add, align;
  for (const json& m : items) {
    if (m["label"] == "Add to path") add = m;
    if (m["label"] == "Align orientation\u2026") align = m;
  }
  ASSERT_TRUE(add.is_object());
  EXPECT_EQ(add["sub"][0]["label"], "main");
  EXPECT_TRUE(align["disabled"]) << "no studio view to open headless";

  // The same key was found with --tab paths above. Rows are looked up in the requested tab alone,
  // and the error names both the key and the tab.
  const test::CliRun missing = tree("--menu tgt:Drop");  // a Paths & Targets row asked on the Layout tab
  EXPECT_EQ(missing.code, 1);
  EXPECT_NE(missing.err.find("no row \"tgt:Drop\" on the layout tab"), std::string::npos) << missing.err;
}

}  // namespace
}  // namespace vantor
