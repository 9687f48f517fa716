// vantor-cli create-tool: named scene parts become an OBJ tool mounted at the parts' bottom centre
// with its TCP at their top centre, the record printed; wrong names and options fail without a file.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

#include "support/cli_files.h"
#include "support/cli_run.h"

namespace vantor {
namespace {

using test::runCli;

class CreateToolCli : public test::CliFiles {
protected:
  // A block with a peg standing on it, off the origin, and a third part left out of the tool.
  std::string scene() const {
    return file("scene.json", R"([
      {"type": "box", "name": "block", "xyz": [0.3, 0.1, 0.05], "size": [0.1, 0.1, 0.1]},
      {"type": "cylinder", "name": "peg", "xyz": [0.3, 0.1, 0.15], "size": [0.02, 0.02, 0.1]},
      {"type": "sphere", "name": "ball", "xyz": [1, 1, 1]}
    ])");
  }
  std::string out() const { return (dir / "gun.obj").string(); }
};

TEST_F(CreateToolCli, PartsBecomeAnObjToolWithItsRecordPrinted) {
  auto r = runCli("create-tool --scene " + scene() + " --parts block,peg --name 'My gun' --mass 2.5 --out " + out());
  ASSERT_EQ(r.code, 0) << r.err;
  auto j = nlohmann::json::parse(r.out);
  EXPECT_EQ(j["id"], 1);
  EXPECT_EQ(j["name"], "My gun");
  EXPECT_EQ(j["file"], "My_gun.obj");
  EXPECT_EQ(j["mass"], 2.5);
  EXPECT_EQ(j["unit"], 1);
  EXPECT_EQ(j["useColors"], false);
  EXPECT_FALSE(j.contains("buf"));
  // Mounted at the bottom centre of the parts' box, standing there; the TCP at its top centre.
  const auto& loose = j["loose"]["xyz"];
  EXPECT_NEAR(loose[0].get<double>(), 0.3, 1e-6);
  EXPECT_NEAR(loose[1].get<double>(), 0.1, 1e-6);
  EXPECT_NEAR(loose[2].get<double>(), 0, 1e-6);
  const auto& tcp = j["tcp"]["xyz"];
  EXPECT_NEAR(tcp[0].get<double>(), 0, 1e-6);
  EXPECT_NEAR(tcp[1].get<double>(), 0, 1e-6);
  EXPECT_NEAR(tcp[2].get<double>(), 0.2, 1e-6);

  std::ifstream obj(out());
  std::string first, second;
  std::getline(obj, first);
  std::getline(obj, second);
  EXPECT_EQ(first, "# My gun, made by Vantor");
  EXPECT_EQ(second, "o My_gun");
  std::stringstream rest;
  rest << obj.rdbuf();
  // The box's 12 triangles and the 32-sided cylinder's, and nothing of the ball.
  size_t faces = 0;
  for (std::string line; std::getline(rest, line);) faces += line.rfind("f ", 0) == 0;
  EXPECT_EQ(faces, 12u + 4u * 32u);
}

TEST_F(CreateToolCli, MountAtTheFirstPartsOriginAndAGivenTcp) {
  auto r = runCli("create-tool --scene " + scene() + " --parts peg,block --mount origin --tcp 0,0,0.1 --tcp-rpy 0,0,1.5 --out " + out());
  ASSERT_EQ(r.code, 0) << r.err;
  auto j = nlohmann::json::parse(r.out);
  EXPECT_EQ(j["loose"]["xyz"], nlohmann::json({0.3, 0.1, 0.15}));
  EXPECT_EQ(j["tcp"]["xyz"], nlohmann::json({0, 0, 0.1}));
  EXPECT_EQ(j["tcp"]["rpy"], nlohmann::json({0, 0, 1.5}));
}

TEST_F(CreateToolCli, WrongPartsAndOptionsWriteNoFile) {
  struct Case {
    std::string args;
    int code;
    const char* err;
  } cases[] = {
      {"--parts block,nail", 1, "no scene object named \"nail\""},
      {"--parts block,block", 1, "block is named twice"},
      {"--parts block --mount top", 2, "--mount: expected bottom or origin"},
      {"--parts block --tcp 1,2", 2, "--tcp: expected X,Y,Z"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args);
    auto r = runCli("create-tool --scene " + scene() + " " + c.args + " --out " + out());
    EXPECT_EQ(r.code, c.code);
    EXPECT_NE(r.err.find(c.err), std::string::npos) << r.err;
    EXPECT_FALSE(std::filesystem::exists(out()));
  }
  EXPECT_EQ(runCli("create-tool --scene " + scene() + " --parts block").code, 2);  // no --out
}

}  // namespace
}  // namespace vantor
