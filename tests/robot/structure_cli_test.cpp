// vantor-cli urdf --edit: the structure edits of a JSON file applied headless, all or none.
#include <gtest/gtest.h>

#include "engine/description/urdf.h"
#include "support/cli_files.h"
#include "support/cli_run.h"
#include "support/kin_urdf.h"

namespace vantor {
namespace {

class StructureCli : public test::CliFiles {
protected:
  // The smallest arm with a planning tip: one moving joint, then a fixed flange to tool0.
  std::string arm = test::urdfText({test::UJoint("j1", "revolute", "base", "l1", "0 0 0.1"),
                                    test::UJoint("flange", "fixed", "l1", "tool0", "0 0 0.2")});
};

TEST_F(StructureCli, PrintsTheEditedUrdf) {
  const auto file = path("arm.urdf", arm);
  // One edit of each kind, a link, a joint and a link's fields, so a single run shows that they
  // all reach the printed model.
  const auto edits = path("edits.json", R"([{"op": "addLink", "parent": "tool0"},
    {"op": "joint", "name": "j1", "set": {"upper": 1.25, "velocity": 0.5}},
    {"op": "link", "name": "l1", "set": {"mass": 2}}])");
  const test::CliRun run = test::runCli("urdf '" + file.string() + "' --edit '" + edits.string() + "'");
  ASSERT_EQ(run.code, 0) << run.err;
  // Parsing the whole of stdout also proves that nothing but the URDF is printed there.
  const RobotModel back = URDF::parse(run.out);
  EXPECT_TRUE(back.links.contains("tool0_child1"));
  EXPECT_DOUBLE_EQ(back.joints.get("j1")->limit->upper, 1.25);
  EXPECT_DOUBLE_EQ(back.joints.get("j1")->limit->velocity, 0.5);
  EXPECT_DOUBLE_EQ(back.links.get("l1")->inertial->mass, 2);
}

TEST_F(StructureCli, ARefusedEditPrintsNoUrdf) {
  const auto file = path("arm.urdf", arm);
  // The first edit is valid and the second is not, so the run must drop work it has already
  // accepted.
  const auto edits = path("edits.json", R"([{"op": "addLink", "parent": "l1"}, {"op": "deleteLink", "link": "tool0"}])");
  const test::CliRun run = test::runCli("urdf '" + file.string() + "' --edit '" + edits.string() + "'");
  EXPECT_EQ(run.code, 1);
  // Output stays empty even though edit 1 succeeded, so a script that redirects stdout never gets
  // a half-edited robot. The message counts edits from 1.
  EXPECT_EQ(run.out, "");
  EXPECT_NE(run.err.find("edit 2: This link is the planning tip — change the tip first"), std::string::npos) << run.err;
}

}  // namespace
}  // namespace vantor
