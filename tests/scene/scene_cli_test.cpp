// vantor-cli scene: records from a file come out with their defaults, ids and names, and the part a
// closing gripper would take; bad files fail with the message naming the record and the field.
#include <gtest/gtest.h>

#include <string>

#include <nlohmann/json.hpp>

#include "support/cli_files.h"
#include "support/cli_run.h"

namespace vantor {
namespace {

using test::CliRun;
using test::runCli;

class SceneCli : public test::CliFiles {};

TEST_F(SceneCli, RecordsGetTheirDefaultsAndTheFirstPartIsGrasped) {
  std::string records = file("ok.json", R"([
    {"type": "box", "id": 3, "fixed": true, "xyz": [0.5, 0, 0.025]},
    {"type": "cylinder", "name": "peg", "xyz": [0.5, 0, 0.04]},
    {"type": "sphere", "id": 7, "xyz": [0.5, 0, 0.05], "static": false}
  ])");
  auto r = runCli("scene " + records + " --tcp 0.5,0,0.05");
  ASSERT_EQ(r.code, 0) << r.err;
  auto j = nlohmann::json::parse(r.out);
  auto& objects = j["objects"];
  ASSERT_EQ(objects.size(), 3u);
  EXPECT_EQ(objects[0]["name"], "box_3");
  EXPECT_EQ(objects[0]["class"], "obstacle");
  EXPECT_EQ(objects[1]["heading"], "Cylinder · part");
  EXPECT_EQ(objects[1]["size"], nlohmann::json({0.04, 0.04, 0.08}));
  EXPECT_EQ(objects[2]["static"], false);
  EXPECT_EQ(j["nextId"], 8);
  EXPECT_EQ(j["grasps"], "peg");  // the obstacle comes first but is never grasped
}

TEST_F(SceneCli, BadInput) {
  auto bad = runCli("scene " + file("bad.json", R"([{"type": "box"}, {"type": "box", "rpy": [0, 0]}])"));
  EXPECT_EQ(bad.code, 1);
  EXPECT_NE(bad.err.find("scene object 2: rpy: expected 3 numbers"), std::string::npos) << bad.err;
  auto broken = runCli("scene " + file("broken.json", "[{"));
  EXPECT_EQ(broken.code, 1);
  EXPECT_NE(broken.err.find("is not valid JSON"), std::string::npos) << broken.err;
  EXPECT_EQ(runCli("scene " + file("tcp.json", "[]") + " --tcp 1,2").code, 2);
  EXPECT_EQ(runCli("scene").code, 2);
}

}  // namespace
}  // namespace vantor
