// vantor-cli curve: a closed polyline drawn clockwise comes out sampled, extruded counter-clockwise
// and traced; bad input is a usage error or an error with its message.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "support/cli_run.h"

namespace vantor {
namespace {

using test::CliRun;

TEST(CurveCli, ClockwisePolylineExtrudesCounterClockwise) {
  auto r = test::runCli("curve polyline --pt 0,0 --pt 0,0.02 --pt 0.03,0.02 --pt 0.03,0 --closed --extrude 0.01");
  ASSERT_EQ(r.code, 0) << r.err;
  auto j = nlohmann::json::parse(r.out);
  EXPECT_TRUE(j["closed"]);
  EXPECT_NEAR(j["area"].get<double>(), -0.0006, 1e-15);
  EXPECT_EQ(j["pathSource"]["name"], "polyline");
  auto& e = j["extrusion"];
  EXPECT_EQ(e["name"], "extrude_2");
  EXPECT_EQ(e["triangles"], 12);
  EXPECT_EQ(e["profile"][1], (nlohmann::json{0.03, 0.02})) << "reversed to run counter-clockwise";
  EXPECT_EQ(e["pathSource"]["name"], "top outline");
  EXPECT_EQ(e["pathSource"]["points"][0][2], 0.01);
}

TEST(CurveCli, BadInput) {
  EXPECT_EQ(test::runCli("curve blob").code, 1);
  auto open = test::runCli("curve arc --extrude 0.01");
  EXPECT_EQ(open.code, 1);
  EXPECT_NE(open.err.find("Only a closed curve can be extruded"), std::string::npos);
  EXPECT_EQ(test::runCli("curve circle --r abc").code, 2);
  EXPECT_EQ(test::runCli("curve line --pt 1").code, 2);
}

}  // namespace
}  // namespace vantor
