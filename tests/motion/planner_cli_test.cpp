// vantor-cli move: move sequences run headless on the built-in robot and on a
// URDF file.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

#include "support/cli_files.h"
#include "support/cli_run.h"
#include "support/urdf_builders.h"

namespace vantor {
namespace {

using test::CliRun;
using test::runCli;

namespace fs = std::filesystem;

// Each test writes its move list, and a robot description where needed, as files in the fixture's
// directory and passes their paths to runCli in one argument string. The exit code is checked
// first, because the printed report is only worth parsing as JSON when the command ended as
// expected. The tests then compare the report's samples, duration, stops and peak joint speeds
// with each other, with the CSV or with hand-worked values.
class MoveCli : public test::CliFiles {
protected:
  std::string builtin() const { return "--builtin mx58_2 --assets '" + std::string(VANTOR_SOURCE_DIR) + "/assets'"; }
};

// Poses around the MX58's home TCP (0.398, 0.110, 0.148), tool pointing down.
std::string pose(double x, double y, double z) {
  // The stream's default precision keeps six significant digits, so finer coordinates would be
  // rounded; the roll is literal text and keeps all its digits.
  std::ostringstream s;
  s << "{\"xyz\": [" << x << ", " << y << ", " << z << "], \"rpy\": [3.14159265358979, 0, 0]}";
  return s.str();
}

TEST_F(MoveCli, FlyByLinesAndAJointMoveOnTheBuiltinRobot) {
  std::string moves = file("moves.json", "[{\"kind\": \"movel\", \"pose\": " + pose(0.35, 0.11, 0.15) +
                                             ", \"v\": 0.25, \"zone\": 0.01},"
                                             "{\"kind\": \"movel\", \"pose\": " +
                                             pose(0.35, 0.0, 0.15) +
                                             ", \"v\": 0.25},"
                                             "{\"kind\": \"movej\", \"q\": [1.5708, 0.2, -1.5708, 0, 1.5708, "
                                             "0, 0],"
                                             " \"speed\": 0.5}]");
  fs::path csv = dir / "run.csv";
  CliRun r = runCli("move " + builtin() + " --moves " + moves + " --dt 0.01 --override 1 --csv '" + csv.string() + "'");
  ASSERT_EQ(r.code, 0) << r.out;
  auto j = nlohmann::json::parse(r.out);
  EXPECT_TRUE(j["stops"].empty());
  // The two lines cover about 0.048 m and 0.11 m, roughly 0.63 s at 0.25 m/s, before the joint
  // move adds its share.
  EXPECT_GT(j["duration"].get<double>(), 0.5);
  EXPECT_NEAR(j["duration"].get<double>(), j["samples"].get<int>() * 0.01, 1e-6);
  EXPECT_EQ(j["peakJointSpeed"].size(), 7u);
  EXPECT_GT(j["peakJointSpeed"]["joint_2"].get<double>(), 0);

  std::ifstream in(csv);
  std::string header, line, last;
  // The header must be read first, or the row count below would be one more than samples.
  std::getline(in, header);
  EXPECT_EQ(header,
            "t,x,y,z,joint_1,joint_2,joint_3,joint_4,joint_5,joint_6,"
            "gripper_right_joint");
  int rows = 0;
  while (std::getline(in, line)) {
    ++rows;
    last = line;
  }
  EXPECT_EQ(rows, j["samples"].get<int>());
  // Ends at the joint target.
  EXPECT_NE(last.find(",1.5708,0.2,-1.5708,0,1.5708,0,0"), std::string::npos) << last;
}

TEST_F(MoveCli, OverrideAndProtectiveStops) {
  std::string line = file("line.json", "[{\"kind\": \"movel\", \"pose\": " + pose(0.35, 0.05, 0.2) + "}]");
  auto duration = [&](const std::string& override) {
    CliRun r = runCli("move " + builtin() + " --moves " + line + " --dt 0.002 --override " + override);
    // EXPECT rather than ASSERT, since gtest's ASSERT macros return without a value and this
    // lambda returns a double.
    EXPECT_EQ(r.code, 0);
    return nlohmann::json::parse(r.out)["duration"].get<double>();
  };
  // The small step keeps rounding inside the tolerance: if the fast run took 0.5 s, one 0.002 s
  // step would shift the ratio by about 0.04, but a 0.01 s step by 0.2.
  EXPECT_NEAR(duration("0.1") / duration("1"), 10, 0.1);

  // All three points share y and z, with the via at x 0.37 beyond the end at 0.36, so no circle
  // passes through them.
  std::string collinear = file("arc.json", "[{\"kind\": \"movel\", \"pose\": " + pose(0.35, 0.11, 0.15) +
                                               "}, {\"kind\": \"movec\", \"via\": " + pose(0.37, 0.11, 0.15) +
                                               ", \"pose\": " + pose(0.36, 0.11, 0.15) + "}]");
  // A refused move exits 1, as a stopped run does.
  CliRun r = runCli("move " + builtin() + " --moves " + collinear);
  ASSERT_EQ(r.code, 1) << r.out;
  EXPECT_EQ(nlohmann::json::parse(r.out)["stops"], nlohmann::json::array({"MoveC: the three points are collinear."}));
}

TEST_F(MoveCli, RobotFromAUrdfFile) {
  std::string urdf = file("arm.urdf", test::robotXml(test::linkXml("base") + test::linkXml("tip") +
                                                     test::jointXml("j1", "revolute", "base", "tip",
                                                                    "<axis xyz=\"0 0 1\"/><limit lower=\"-3\" "
                                                                    "upper=\"3\" effort=\"1\" "
                                                                    "velocity=\"2\"/>")));
  std::string moves = file("m.json", "[{\"kind\": \"movej\", \"q\": [1.0]}]");
  CliRun r = runCli("move " + urdf + " --moves " + moves + " --dt 0.01 --override 1");
  ASSERT_EQ(r.code, 0) << r.out;
  auto j = nlohmann::json::parse(r.out);
  // 1 rad at 2 rad/s with 8 rad/s²: 0.5 s at full speed plus a quarter-second
  // of ramps.
  EXPECT_NEAR(j["duration"].get<double>(), 0.75, 0.03);
  // Each ramp takes 2/8 = 0.25 s and covers 0.25 rad, leaving 0.5 rad of the 1 rad for cruising,
  // so the limit is really reached.
  EXPECT_NEAR(j["peakJointSpeed"]["j1"].get<double>(), 2, 1e-6);
}

TEST_F(MoveCli, BadInput) {
  std::string ok = file("ok.json", "[]");
  struct Case {
    std::string args;
    int code;
  };
  // Bad arguments exit 2; a bad moves file exits 1. Every file is written before the first run, so
  // each needs its own name.
  const Case cases[] = {
      {"move " + builtin(), 2},
      {"move " + builtin() + " --moves " + ok + " --dt 0", 2},
      {"move " + builtin() + " --moves " + ok + " --mode torque", 2},
      {"move " + builtin() + " --moves " + file("k.json", "[{\"kind\": \"jump\"}]"), 1},
      {"move " + builtin() + " --moves " + file("q.json", "[{\"kind\": \"movej\", \"q\": [1, 2]}]"), 1},
      {"move " + builtin() + " --moves " + file("n.json", "{\"kind\": \"movej\"}"), 1},
      {"move " + builtin() + " --moves " + file("bad.json", "[{"), 1},
  };
  for (const Case& c : cases) EXPECT_EQ(runCli(c.args).code, c.code) << c.args;
  // The same empty list succeeds here, so the failures above with it come from their flags.
  CliRun empty = runCli("move " + builtin() + " --moves " + ok);
  ASSERT_EQ(empty.code, 0);
  EXPECT_EQ(nlohmann::json::parse(empty.out)["samples"], 0);
}

}  // namespace
}  // namespace vantor
