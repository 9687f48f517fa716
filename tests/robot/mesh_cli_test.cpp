// vantor-cli mesh: the JSON report of a mesh file and the error path.
#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "support/cli_run.h"

namespace fs = std::filesystem;

namespace {

using vantor::test::CliRun;
using vantor::test::runCli;

// The process id in the folder name keeps test processes that run at the same time apart. The
// stream is a temporary, so it is flushed and closed at the end of its statement, before the
// command reads the file. The caller removes the folder through parent_path().
fs::path writeTemp(const std::string& name, const std::string& text) {
  fs::path dir = fs::temp_directory_path() / ("vantor_mesh_cli_" + std::to_string(::getpid()));
  fs::create_directories(dir);
  std::ofstream(dir / name, std::ios::binary) << text;
  return dir / name;
}

}  // namespace

TEST(MeshCli, ReportsTrianglesGroupsAndBounds) {
  fs::path file = writeTemp("quad.obj", "v 0 0 0\nv 2 0 0\nv 2 1 0\nv 0 1 0.5\nf 1 2 3 4\n");
  CliRun r = runCli("mesh " + file.string());
  ASSERT_EQ(r.code, 0) << r.err;
  auto j = nlohmann::json::parse(r.out);
  // The one face has four corners, so it is split into two triangles, and the group counts their 2
  // × 3 = 6 corners.
  EXPECT_EQ(j["triangles"], 2);
  ASSERT_EQ(j["groups"].size(), 1u);
  EXPECT_EQ(j["groups"][0]["count"], 6);
  EXPECT_TRUE(j["groups"][0]["color"].is_null());
  EXPECT_EQ(j["bounds"]["min"], nlohmann::json::parse("[0, 0, 0]"));
  EXPECT_EQ(j["bounds"]["max"], nlohmann::json::parse("[2, 1, 0.5]"));
  EXPECT_GE(j["parseMs"].get<double>(), 0.0);

  CliRun text = runCli("mesh --text " + file.string());
  EXPECT_EQ(text.code, 0);
  EXPECT_NE(text.out.find("2 triangles, 1 groups"), std::string::npos) << text.out;
  fs::remove_all(file.parent_path());
}

TEST(MeshCli, LoaderErrorsExitWithTheMessage) {
  // The upper-case extension shows that the message gives it in lower case.
  fs::path file = writeTemp("part.PLY", "ply\n");
  CliRun r = runCli("mesh " + file.string());
  EXPECT_EQ(r.code, 1);
  EXPECT_EQ(r.err, "unsupported mesh format .ply (use STL, DAE or OBJ)\n");
  // A missing argument exits with 2, a file that cannot be loaded with 1.
  EXPECT_EQ(runCli("mesh").code, 2);
  fs::remove_all(file.parent_path());
}
