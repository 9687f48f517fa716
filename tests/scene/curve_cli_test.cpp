// vantor-cli curve: a closed polyline drawn clockwise comes out sampled, extruded counter-clockwise
// and traced; bad input is a usage error or an error with its message.
#include <gtest/gtest.h>

#include <cstdio>
#include <sys/wait.h>

#include <nlohmann/json.hpp>

namespace vantor {
namespace {

struct CliRun {
  int code;
  std::string out;
};

CliRun cli(const std::string& args) {
  std::string command = std::string(VANTOR_CLI_PATH) + " " + args + " 2>&1";
  FILE* p = popen(command.c_str(), "r");
  std::string out;
  char buf[4096];
  while (size_t n = fread(buf, 1, sizeof buf, p)) out.append(buf, n);
  int status = pclose(p);
  return {WEXITSTATUS(status), out};
}

TEST(CurveCli, ClockwisePolylineExtrudesCounterClockwise) {
  auto r = cli("curve polyline --pt 0,0 --pt 0,0.02 --pt 0.03,0.02 --pt 0.03,0 --closed --extrude 0.01");
  ASSERT_EQ(r.code, 0) << r.out;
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
  EXPECT_EQ(cli("curve blob").code, 1);
  auto open = cli("curve arc --extrude 0.01");
  EXPECT_EQ(open.code, 1);
  EXPECT_NE(open.out.find("Only a closed curve can be extruded"), std::string::npos);
  EXPECT_EQ(cli("curve circle --r abc").code, 2);
  EXPECT_EQ(cli("curve line --pt 1").code, 2);
}

}  // namespace
}  // namespace vantor
