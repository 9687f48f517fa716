// vantor-cli run with a cell: conveyors and sensors from --scene, a tool from --tool or the
// pointer, and what the program left behind in the scene and the I/O.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/core/base64.h"
#include "support/belt_pick.h"
#include "support/cli_files.h"
#include "support/cli_run.h"
#include "support/tool_meshes.h"

namespace vantor::test {
namespace {

class CellCli : public CliFiles {};

const char* SCENE = R"([
  {"type": "conveyor", "name": "Belt", "xyz": [1.2, 0.6, 0.375], "cv": {"run": "program", "acc": 0, "len": 1, "di": 3}},
  {"type": "box", "name": "A", "size": [0.05, 0.05, 0.05], "xyz": [1.0, 0.6, 0.775]},
  {"type": "box", "name": "B", "size": [0.05, 0.05, 0.05], "xyz": [0.9, 0.6, 0.775]},
  {"type": "sensor", "name": "Gate", "xyz": [1.45, 0.6, 0.85], "sv": {"di": 5, "mark": true}}
])";

TEST_F(CellCli, RunReportsEverySceneObjectAndTheIoAtTheEnd) {
  const std::string stl = file("nozzle.stl", binaryStl(scaled(torch({0, 0, 1}), 1000)));
  CliRun run = runCli("run " + file("p.txt", "wait 6\nset_do 4 1") + " --builtin mx58_2 --scene " +
                      file("scene.json", SCENE) + " --tool " + stl);
  ASSERT_EQ(run.code, 0) << run.err << run.out;
  const nlohmann::json j = nlohmann::json::parse(run.out);
  ASSERT_EQ(j["scene"].size(), 4u);
  for (const auto& o : j["scene"])
    for (const char* field : {"id", "name", "type", "xyz", "rpy", "held", "done"}) EXPECT_TRUE(o.contains(field)) << field;
  const auto& a = j["scene"][1];
  const auto& b = j["scene"][2];
  EXPECT_EQ(a["type"], "box");
  EXPECT_NEAR(a["xyz"][0].get<double>(), 1.675, 1e-4);  // at the end of the belt
  EXPECT_NEAR(b["xyz"][0].get<double>(), 1.621, 1e-4);  // 4 mm behind it
  EXPECT_EQ(a["held"], false);
  EXPECT_EQ(a["done"], true);  // both passed the marking sensor
  EXPECT_EQ(b["done"], true);
  EXPECT_EQ(j["io"]["di"], nlohmann::json::parse("[0, 0, 0, 1, 0, 0, 0, 0]"));
  EXPECT_EQ(j["io"]["do"], nlohmann::json::parse("[0, 0, 0, 0, 1, 0, 0, 0]"));
  // Fitting is told on the console before the program starts.
  EXPECT_NE(run.err.find("Tool: nozzle \xE2\x80\x94 TCP "), std::string::npos) << run.err;
}

TEST_F(CellCli, ThePointerAndToolsGoOnTheRobotNamedBeforeThem) {
  const std::string prog = file("p.txt", "wait 0.1");
  CliRun pointer = runCli("run " + prog + " --pointer --builtin mx58_2");
  ASSERT_EQ(pointer.code, 0) << pointer.err;
  EXPECT_NE(pointer.err.find("Tool: Pointer \xE2\x80\x94 TCP "), std::string::npos);

  CliRun second = runCli("run " + prog + " --builtin mx58_2 --builtin mx58_2 --at 1,0,0,0 --pointer");
  ASSERT_EQ(second.code, 0) << second.err;
  EXPECT_NE(second.err.find("Tool: Pointer"), std::string::npos);

  CliRun bad = runCli("run " + prog + " --builtin mx58_2 --tool " + file("broken.stl", "solid nothing"));
  EXPECT_EQ(bad.code, 1);
  EXPECT_NE(bad.err.find("Could not read the tool: "), std::string::npos) << bad.err;
  EXPECT_EQ(runCli("run " + prog + " --builtin mx58_2 --pointer --pointer").code, 2);
}

// The built-in arm with a suction cup picks three fed parts off the running belt with tracking and
// puts them down on the table: what it leaves behind says where each went.
TEST_F(CellCli, APickFromTheMovingBeltIsCheckedFromWhatItLeavesBehind) {
  const nlohmann::json tool = {{"file", "cup.stl"}, {"buf", base64Encode(suctionCupStl())}, {"grip", "vacuum"}};
  CliRun run = runCli("run " + file("pick.program.json", beltPickProgram().dump()) + " --builtin mx58_2 --tool " +
                      file("cup.json", tool.dump()) + " --scene " + file("scene.json", beltPickScene().dump()) +
                      " --override 1");
  ASSERT_EQ(run.code, 0) << run.err << run.out;
  expectThreePartsInARow(nlohmann::json::parse(run.out));
}

}  // namespace
}  // namespace vantor::test
