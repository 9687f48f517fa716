// vantor-cli measure: each mode's JSON answer, the minimum distance between objects of a scene
// file, and the errors a user can make.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "support/cli_files.h"
#include "support/cli_run.h"

namespace vantor {
namespace {

using test::runCli;

// Runs the command line with whole argument strings and judges it from outside, by exit code, JSON
// on standard output and message on the error stream. A successful run answers 0. In the failures
// tried here, 1 means the request was understood but could not be measured, such as an unknown
// object name or points in a line, and 2 means the arguments do not fit, such as too few points or
// an unknown mode.
class MeasureCli : public test::CliFiles {};

TEST_F(MeasureCli, ModesAnswerValueUnitTextAndPoints) {
  struct Case {
    const char* args;
    double value;
    const char* unit;
    const char* text;
  };
  // Points go in as metres and lengths come out in millimetres: hypot(0.03, 0.04) = 0.05 gives 50.
  // For an angle the first point is the vertex. Taken at the second point, the same three would
  // give 90, not 45.
  const Case cases[] = {
      {"--mode distance --pt 0,0,0 --pt 0.03,0.04,0", 50, "mm", "50.0 mm"},
      {"--mode angle --pt 0,0,0 --pt 1,0,0 --pt 1,1,0", 45, "\u00B0", "45.00\u00B0"},
      {"--mode diameter --pt 0.05,0,0 --pt 0,0.05,0 --pt -0.05,0,0", 100, "mm", "\u00D8 100.0 mm"},
  };
  for (const Case& c : cases) {
    auto r = runCli(std::string("measure ") + c.args);
    ASSERT_EQ(r.code, 0) << c.args << ": " << r.err;
    auto j = nlohmann::json::parse(r.out);
    EXPECT_NEAR(j["value"].get<double>(), c.value, 1e-9) << c.args;
    EXPECT_EQ(j["unit"], c.unit);
    EXPECT_EQ(j["text"], c.text);
    EXPECT_FALSE(j["points"].empty());
  }
}

TEST_F(MeasureCli, MinimumBetweenNamedObjects) {
  const std::string scene = file("cell.json", R"([
    {"type": "box", "name": "table", "size": [0.6, 0.4, 0.7], "xyz": [0.5, 0, 0.35]},
    {"type": "box", "name": "part", "size": [0.05, 0.05, 0.05], "xyz": [0.5, 0, 0.725]},
    {"type": "box", "name": "crate", "size": [0.1, 0.1, 0.1], "xyz": [0.5, 0.28, 0.6]}
  ])");
  // The table's top is at 0.35 + 0.35 = 0.7 and the part's underside at 0.725 - 0.025 = 0.7, so
  // the gap is zero, which is worded as contact and not as 0 mm.
  auto touching = runCli("measure --scene " + scene + " --mode min --objects part,table");
  ASSERT_EQ(touching.code, 0) << touching.err;
  EXPECT_EQ(nlohmann::json::parse(touching.out)["text"], "touching / overlapping");
  auto apart = nlohmann::json::parse(runCli("measure --scene " + scene + " --mode min --objects table,crate").out);
  EXPECT_EQ(apart["text"], "\u2248 30.0 mm");
  EXPECT_EQ(apart["second"], "table \u2194 crate");
  EXPECT_EQ(apart["points"].size(), 2u);

  auto missing = runCli("measure --scene " + scene + " --mode min --objects part,lid");
  EXPECT_EQ(missing.code, 1);
  EXPECT_NE(missing.err.find("No object named lid"), std::string::npos);
  auto line = runCli("measure --mode diameter --pt 0,0,0 --pt 1,1,1 --pt 2,2,2");
  EXPECT_EQ(line.code, 1);
  EXPECT_NE(line.err.find("The three points are in a line"), std::string::npos);
  EXPECT_EQ(runCli("measure --mode distance --pt 0,0,0").code, 2);
  EXPECT_EQ(runCli("measure --mode volume --pt 0,0,0").code, 2);
  EXPECT_EQ(runCli("measure --mode min --objects part").code, 2);
}

}  // namespace
}  // namespace vantor
