/*
 * Tests the choice of a robot package's main description file. Four small documents stand for the
 * kinds of text that matter: plain links, a macro library, a file that calls a macro, and one that
 * does both. The table pins mainFileScore for path and text together, and the second test checks
 * that bestMainFile picks the best candidate of a FileSet, or none.
 */
#include "engine/description/main_file.h"

#include <gtest/gtest.h>

namespace vantor {
namespace {

const std::string kLinks = "<robot name=\"r\"><link name=\"a\"/></robot>";
const std::string kMacros =
    "<robot xmlns:xacro=\"http://ros.org/wiki/xacro\"><xacro:macro name=\"arm\"><link name=\"a\"/></xacro:macro></robot>";
const std::string kCaller =
    "<robot xmlns:xacro=\"http://ros.org/wiki/xacro\"><xacro:include filename=\"m.xacro\"/><xacro:arm/></robot>";
const std::string kBoth =
    "<robot xmlns:xacro=\"http://ros.org/wiki/xacro\"><xacro:macro name=\"m\"/><link name=\"world\"/><xacro:m/></robot>";

TEST(MainFile, ScoreTable) {
  struct Case {
    // A reference is enough here because the texts are namespace-scope constants that outlive the
    // table.
    const char* path;
    const std::string& text;
    int score;
  };
  // Scores are written as sums so that each gain or penalty stays visible; the .urdf paths outside
  // a urdf folder lack the 1 that the first row has.
  const Case cases[] = {
      {"pkg/urdf/robot.urdf", kLinks, 3 + 1 + 2},
      {"pkg/robot.URDF", kLinks, 3 + 2},
      {"pkg/urdf/robot.urdf.xacro", kCaller, 2 + 1 + 2},
      {"pkg/urdf/robot_macro.xacro", kMacros, 1 + 2 - 4},  // its only link is inside the macro
      {"pkg/urdf/robot.xacro", kBoth, 1 + 2 + 2},          // a macro, and a link of its own
      {"pkg/urdf/robot.gazebo.xacro", kCaller, 1 + 2 - 2},
      {"pkg/test/Test_Robot.urdf", kLinks, 3 + 2 - 2},
  };
  for (const Case& c : cases) EXPECT_EQ(mainFileScore(c.path, c.text), c.score) << c.path;
}

TEST(MainFile, BestCandidateOfASet) {
  FileSet files;
  files.add("pkg/urdf/arm_macro.xacro", FileSet::Entry::text(kMacros));
  files.add("pkg/urdf/b.urdf", FileSet::Entry::text(kLinks));
  // Added after b.urdf although it must win, so the order of adding cannot be what breaks the tie.
  files.add("pkg/urdf/a.urdf", FileSet::Entry::text(kLinks));
  files.add("pkg/urdf/notes.urdf", FileSet::Entry::text("no robot here"));
  files.add("pkg/meshes/a.stl", FileSet::Entry::bytes("solid"));
  EXPECT_EQ(bestMainFile(files), "pkg/urdf/a.urdf");  // equal scores: the first by path
  EXPECT_FALSE(isRobotCandidate("pkg/urdf/notes.urdf", "no robot here"));

  FileSet none;
  none.add("pkg/urdf/notes.urdf", FileSet::Entry::text("no robot here"));
  EXPECT_EQ(bestMainFile(none), std::nullopt);
}

}  // namespace
}  // namespace vantor
