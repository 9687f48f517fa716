// vantor-cli mesh: the JSON report of a mesh file and the error path.
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "support/cli_files.h"
#include "support/cli_run.h"

namespace {

using vantor::test::CliRun;
using vantor::test::runCli;

class MeshCli : public vantor::test::CliFiles {};

}  // namespace

TEST_F(MeshCli, ReportsTrianglesGroupsAndBounds) {
  // A face of four corners is fanned into two triangles, hence 6 corners in the one group. The
  // raised last vertex gives the bounds their 0.5.
  std::string quad = file("quad.obj", "v 0 0 0\nv 2 0 0\nv 2 1 0\nv 0 1 0.5\nf 1 2 3 4\n");
  CliRun r = runCli("mesh " + quad);
  ASSERT_EQ(r.code, 0) << r.err;
  auto j = nlohmann::json::parse(r.out);
  EXPECT_EQ(j["triangles"], 2);
  ASSERT_EQ(j["groups"].size(), 1u);
  EXPECT_EQ(j["groups"][0]["count"], 6);
  // The OBJ text names no colour, which the report writes as null rather than leaving the key out.
  EXPECT_TRUE(j["groups"][0]["color"].is_null());
  EXPECT_EQ(j["bounds"]["min"], nlohmann::json::parse("[0, 0, 0]"));
  EXPECT_EQ(j["bounds"]["max"], nlohmann::json::parse("[2, 1, 0.5]"));
  // The time differs from run to run, so its sign is all that can be checked.
  EXPECT_GE(j["parseMs"].get<double>(), 0.0);

  CliRun text = runCli("mesh --text " + quad);
  EXPECT_EQ(text.code, 0);
  EXPECT_NE(text.out.find("2 triangles, 1 groups"), std::string::npos) << text.out;
}

TEST_F(MeshCli, LoaderErrorsExitWithTheMessage) {
  CliRun r = runCli("mesh " + file("part.PLY", "ply\n"));
  EXPECT_EQ(r.code, 1);
  EXPECT_EQ(r.err, "unsupported mesh format .ply (use STL, DAE or OBJ)\n");
  // Calling without a file is a usage error with code 2, distinct from code 1 for a file that
  // cannot be loaded.
  EXPECT_EQ(runCli("mesh").code, 2);
}
