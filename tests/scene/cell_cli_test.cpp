// vantor-cli run with a cell: conveyors and sensors from --scene, a tool from --tool or the
// pointer, and what the program left behind in the scene and the I/O.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/core/base64.h"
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
  std::vector<float> cup;
  addTube(cup, {0, 0, 0}, {0, 0, 5}, 20, 24, 1);
  addTube(cup, {0, 0, 5}, {0, 0, 100}, 4);
  const nlohmann::json tool = {{"file", "cup.stl"}, {"buf", base64Encode(binaryStl(cup))}, {"grip", "vacuum"}};
  const nlohmann::json scene = nlohmann::json::parse(R"([
    {"id": 1, "type": "conveyor", "name": "Belt", "xyz": [0.45, 0.12, 0.04],
     "cv": {"len": 0.5, "width": 0.12, "height": 0.08, "speed": 30, "track": {"start": 150, "window": 100},
            "feed": {"on": true, "pitch": 200, "max": 3,
                     "part": {"type": "box", "name": "Part", "size": [0.04, 0.04, 0.03]}}}},
    {"id": 2, "type": "box", "name": "Table", "fixed": true, "size": [0.22, 0.1, 0.08], "xyz": [0.39, -0.05, 0.04]}
  ])");
  auto target = [](const char* name, const char* wobj, double x, double y, double z) {
    return nlohmann::json{{"name", name}, {"wobj", wobj}, {"pose", {{"xyz", {x, y, z}}, {"rpy", {3.14159265358979, 0, 0}}}}};
  };
  const nlohmann::json program = {
      {"text",
       "for i = 0 to 2\n  wait_wobj cnv1\n  movel Above speed=400 fine wobj=cnv1\n  movel Pick speed=150 fine wobj=cnv1\n"
       "  gripper close\n  movel Above speed=150 fine wobj=cnv1\n  drop_wobj cnv1\n"
       "  movel offs(Drop, i * 50, 0, 40) speed=400 fine\n  movel offs(Drop, i * 50, 0, 0) speed=150 fine\n"
       "  gripper open\n  movel offs(Drop, i * 50, 0, 40) speed=150 fine\nendfor\n"},
      {"targets", {target("Above", "cnv1", 0, 0, 0.07), target("Pick", "cnv1", 0, 0, 0.028),
                   target("Drop", "wobj0", 0.32, -0.05, 0.108)}},
      {"frames", {{{"name", "cnv1"}, {"xyz", {0, 0, 0}}, {"rpy", {0, 0, 0}}, {"conv", 1}}}}};
  CliRun run = runCli("run " + file("pick.program.json", program.dump()) + " --builtin mx58_2 --tool " +
                      file("cup.json", tool.dump()) + " --scene " + file("scene.json", scene.dump()) + " --override 1");
  ASSERT_EQ(run.code, 0) << run.err << run.out;
  const nlohmann::json j = nlohmann::json::parse(run.out);
  EXPECT_TRUE(j["stops"].empty()) << j["stops"];
  int placed = 0;
  for (const auto& o : j["scene"]) {
    const std::string name = o["name"];
    if (name.rfind("Part ", 0) != 0) continue;
    const int i = std::stoi(name.substr(5)) - 1;
    EXPECT_NEAR(o["xyz"][0].get<double>(), 0.32 + 0.05 * i, 0.004) << name;
    EXPECT_NEAR(o["xyz"][1].get<double>(), -0.05, 0.004) << name;
    EXPECT_NEAR(o["xyz"][2].get<double>(), 0.095, 0.004) << name;
    EXPECT_EQ(o["held"], false) << name;
    ++placed;
  }
  EXPECT_EQ(placed, 3);
  EXPECT_EQ(j["io"]["do"][0], 0);  // suction off at the end
}

}  // namespace
}  // namespace vantor::test
