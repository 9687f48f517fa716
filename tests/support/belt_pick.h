#pragma once
// A pick from a moving belt, shared by the tests that run it from the tool's command line and from a
// station file: a suction cup, a belt feeding three parts past a tracking window beside a table,
// and the program that takes each off the belt with conveyor tracking and sets it down in a row.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "support/tool_meshes.h"

namespace vantor::test {

// A cup 5 mm deep and 40 mm across on a stem, 105 mm long in all, in millimetres.
inline std::string suctionCupStl() {
  std::vector<float> cup;
  addTube(cup, {0, 0, 0}, {0, 0, 5}, 20, 24, 1);
  addTube(cup, {0, 0, 5}, {0, 0, 100}, 4);
  return binaryStl(cup);
}

// The belt (object 1, tracked by a work object with conv 1) and the table the parts go down on.
inline nlohmann::json beltPickScene() {
  return nlohmann::json::parse(R"([
    {"id": 1, "type": "conveyor", "name": "Belt", "xyz": [0.45, 0.12, 0.04],
     "cv": {"len": 0.5, "width": 0.12, "height": 0.08, "speed": 30, "track": {"start": 150, "window": 100},
            "feed": {"on": true, "pitch": 200, "max": 3,
                     "part": {"type": "box", "name": "Part", "size": [0.04, 0.04, 0.03]}}}},
    {"id": 2, "type": "box", "name": "Table", "fixed": true, "size": [0.22, 0.1, 0.08], "xyz": [0.39, -0.05, 0.04]}
  ])");
}

// The work object that follows the belt.
inline nlohmann::json beltTrackingFrame() { return {{"name", "cnv1"}, {"xyz", {0, 0, 0}}, {"rpy", {0, 0, 0}}, {"conv", 1}}; }

// The program record: three picks with tracking, each part put down 50 mm beside the last.
inline nlohmann::json beltPickProgram() {
  auto target = [](const char* name, const char* wobj, double x, double y, double z) {
    return nlohmann::json{{"name", name}, {"wobj", wobj}, {"pose", {{"xyz", {x, y, z}}, {"rpy", {3.14159265358979, 0, 0}}}}};
  };
  return {{"text",
           "for i = 0 to 2\n  wait_wobj cnv1\n  movel Above speed=400 fine wobj=cnv1\n  movel Pick speed=150 fine wobj=cnv1\n"
           "  gripper close\n  movel Above speed=150 fine wobj=cnv1\n  drop_wobj cnv1\n"
           "  movel offs(Drop, i * 50, 0, 40) speed=400 fine\n  movel offs(Drop, i * 50, 0, 0) speed=150 fine\n"
           "  gripper open\n  movel offs(Drop, i * 50, 0, 40) speed=150 fine\nendfor\n"},
          {"targets", {target("Above", "cnv1", 0, 0, 0.07), target("Pick", "cnv1", 0, 0, 0.028),
                       target("Drop", "wobj0", 0.32, -0.05, 0.108)}},
          {"frames", {beltTrackingFrame()}}};
}

// The run's answer shows the three parts set down in their row on the table, none held, and no
// protective stop on the way.
inline void expectThreePartsInARow(const nlohmann::json& run) {
  EXPECT_TRUE(run["stops"].empty()) << run["stops"];
  int placed = 0;
  for (const auto& o : run["scene"]) {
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
  EXPECT_EQ(run["io"]["do"][0], 0);  // suction off at the end
}

}  // namespace vantor::test
