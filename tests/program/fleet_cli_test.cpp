// vantor-cli run on a station of several robots: robot blocks on the other robots, scene objects
// from a file, and the protective stops word for word.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <numbers>
#include <string>

#include "engine/core/number_format.h"
#include "support/cli_files.h"
#include "support/cli_run.h"
#include "support/ctl_robots.h"

namespace vantor {
namespace {

namespace fs = std::filesystem;

class FleetCli : public test::CliFiles {
protected:
  // The caller's args start with the program file. The asset path is quoted because the source
  // directory may contain spaces.
  test::CliRun run(const std::string& args) {
    return test::runCli("run " + args + " --dt 0.01 --assets '" + std::string(VANTOR_SOURCE_DIR) + "/assets'");
  }
  // Throws, and so fails the test, when the output is not JSON or has no "stops".
  static nlohmann::json stops(const test::CliRun& r) { return nlohmann::json::parse(r.out).at("stops"); }

};

// Ends with the right robot on purpose: --at applies to the robot named before it, so each test
// appends the position of the right one.
constexpr const char* kTwo = " --builtin mx58_2 --name left --at 0,0,0,180 --builtin mx58_2 --name right";

// Neighbouring robot* blocks run together; "wait 0" splits the four into two pairs, without which
// each robot would be in two blocks at once. The overlap at the start must not count as a stop, so
// exactly one is expected, from the second pair.
TEST_F(FleetCli, RobotsThatPartAndTouchAgainStopWithBothNames) {
  // 0.35 m apart and turned alike, the arms overlap at home; both turn apart, then come back.
  const std::string prog = file("meet.txt",
                                "robot* = right {\njoint 1 = 176\n}\nrobot* = left {\njoint 1 = 4\n}\nwait 0\n"
                                "robot* = right {\njoint 1 = 90\n}\nrobot* = left {\njoint 1 = 90\n}\n");
  test::CliRun r = run(prog + kTwo + " --at -0.35,0,0,180");
  ASSERT_EQ(r.code, 1) << r.err;
  EXPECT_EQ(stops(r), nlohmann::json::array({"left hits right"}));
  EXPECT_EQ(nlohmann::json::parse(r.out)["state"], "paused");
}

TEST_F(FleetCli, AnotherRobotDrivenIntoAFixedObstacleStopsEverything) {
  std::unique_ptr<RobotInstance> rb = test::loadMx58();
  ASSERT_TRUE(rb);
  // The same pose as "--at 2,0,0,180" below, with the yaw in radians; if the two differed, the
  // crate would miss the arm's path.
  rb->placement = Pose{{2, 0, 0}, {0, 0, std::numbers::pi}};
  rb->applyPlacement();
  std::vector<double> q = rb->home;
  // Halfway through the 1.2 rad turn that the program makes, so the tool meets the crate on its
  // way, not at either end.
  q[0] += 0.6;
  const V3 mid = M4::getTranslation(rb->tcp(q));
  const std::string prog = file("sweep.txt", "robot = right {\njoint 1 = " + nf(deg(rb->home[0] + 1.2)) + "\n}\n");
  for (bool fixed : {true, false}) {
    SCOPED_TRACE(fixed ? "fixed" : "loose");
    // nlohmann turns a list of pairs that start with strings into an object; the explicit array()
    // keeps the outer level a list holding one object.
    const std::string scene = file("scene.json", nlohmann::json::array({{{"type", "box"},
                                                                         {"name", "crate"},
                                                                         {"size", {0.12, 0.12, 0.12}},
                                                                         {"xyz", {mid.x, mid.y, mid.z}},
                                                                         {"rpy", {0, 0, 0}},
                                                                         {"fixed", fixed}}})
                                                     .dump());
    test::CliRun r = run(prog + kTwo + " --at 2,0,0,180 --scene " + scene);
    if (fixed) {
      EXPECT_EQ(r.code, 1);
      EXPECT_EQ(stops(r), nlohmann::json::array({"right: crate is in the way"}));
    } else {
      // The same sweep through a loose crate runs to its end, which shows that the fixed flag
      // alone causes the stop.
      EXPECT_EQ(r.code, 0) << r.out;
      EXPECT_EQ(stops(r), nlohmann::json::array());
    }
  }
}

// Exit code 2 sets a wrong command line apart from the 1 of a run that was stopped. The cases are
// a name before any robot, a position with three values instead of four, and a repeated name.
TEST_F(FleetCli, StationOptionsOutOfPlaceAreUsageErrors) {
  const std::string prog = file("p.txt", "wait 0\n");
  struct Case {
    std::string args, message;
  };
  for (const Case& c : {Case{" --name left --builtin mx58_2", "--name belongs after the --builtin or --robot it is for"},
                        Case{" --builtin mx58_2 --at 1,2,3", "--at: expected X,Y,Z,YAW, got 1,2,3"},
                        Case{" --builtin mx58_2 --name a --name b", "--name given twice for one robot"}}) {
    test::CliRun r = run(prog + c.args);
    EXPECT_EQ(r.code, 2) << c.args;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
  }
}

}  // namespace
}  // namespace vantor
