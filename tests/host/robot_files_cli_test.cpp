// vantor-cli robot-files: the pick's listing from the command line.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "support/cli_files.h"
#include "support/cli_run.h"

namespace vantor {
namespace {

class RobotFilesCli : public test::CliFiles {};

// Of the three files only the .urdf under urdf is listed: the readme is no robot file, and
// node_modules is left out although it holds a .urdf.
TEST_F(RobotFilesCli, ListsEachFoldersRobotFilesInFieldOrder) {
  path("ur5/urdf/ur5.urdf", "<robot/>");
  path("ur5/node_modules/x.urdf", "x");
  path("ur5/readme.md", "x");
  const test::CliRun r = test::runCli("robot-files " + (dir / "ur5").string());
  ASSERT_EQ(r.code, 0) << r.err;
  // ordered_json keeps the fields as they came, so comparing the dumps checks their order too. The
  // size 8 is the length of "<robot/>".
  const nlohmann::ordered_json entries = nlohmann::ordered_json::parse(r.out);
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0].dump(),
            nlohmann::ordered_json({{"path", "ur5/urdf/ur5.urdf"}, {"abs", (dir / "ur5/urdf/ur5.urdf").string()}, {"size", 8}})
                .dump());
  EXPECT_EQ(test::runCli("robot-files").code, 2);
}

}  // namespace
}  // namespace vantor
