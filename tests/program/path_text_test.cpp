// The program text as the path commands read it: the outline of main and the paths, move lines cut
// into head and options, speeds and zones set on one line, the end of main, and lines kept byte for
// byte.
#include <gtest/gtest.h>

#include "engine/program/path_moves.h"
#include "engine/program/path_text.h"

namespace vantor::test {
namespace {

// Passes short literal programs to the text helpers and compares the results exactly, so spacing,
// comments and letter case are part of what is checked. Splitting and joining carry text to and
// from lines, and mainEnd gives its answer as an index into those lines. The outline reads a whole
// program, while the option and word helpers take one line at a time. No state is shared, so the
// tests can run in any order.
TEST(PathText, SplitAndJoinGiveBackAnyText) {
  for (const char* text : {"", "\n", "a\n\nb", "movel P1\r\n  # x\n", "\n\n"})
    EXPECT_EQ(joinLines(splitLines(text)), text);
}

TEST(PathText, OutlineTakesMovesAndCallsByPathAndSkipsRobotBlocks) {
  const std::string text =
      "movej A speed=500 fine # go\n"
      "call Path_10\n"
      "robot = \"Right arm\" {\n"
      "  movel R1\n"
      "}\n"
      "moveabsj [0, 0, 0, 0, 90, 0] speed=200\n"
      "PROC Path_10\n"
      "  movec offs(B, 0, 0, 10), C z10 wobj=wobj1\n"
      "  movel D\n"
      "  joint 2 = 30 speed=50\n"
      "  home\n"
      "endproc\n";
  const std::vector<PathOutline> tree = outline(text);
  ASSERT_EQ(tree.size(), 2u);
  const auto& main = tree[0].items;
  ASSERT_EQ(main.size(), 4u);
  EXPECT_EQ(main[0].label, "MoveJ A");
  EXPECT_EQ(main[1].kind, "call");
  EXPECT_EQ(main[1].label, "Path_10");
  EXPECT_EQ(main[2].kind, "robot");
  EXPECT_EQ(main[2].label, "robot = Right arm");
  EXPECT_EQ(main[3].label, "MoveAbsJ [0, 0, 0, 0, 90, 0]");
  // Lines count from 0 and a skipped block still counts: movej is 0, the call 1, the robot block 2
  // to 4, so moveabsj is 5.
  EXPECT_EQ(main[3].ln, 5);
  EXPECT_EQ(tree[1].name, "Path_10");
  const auto& path = tree[1].items;
  ASSERT_EQ(path.size(), 4u);
  // Only a comma outside the brackets parts two targets.
  EXPECT_EQ(path[0].tg, (std::vector<std::string>{"offs(B, 0, 0, 10)", "C"}));
  EXPECT_EQ(path[0].label, "MoveC offs(B, 0, 0, 10), C");
  EXPECT_EQ(path[2].label, "Joint 2 = 30");
  EXPECT_EQ(path[3].label, "Home");
}

TEST(PathText, SettingSpeedOrZoneChangesOnlyThatOption) {
  struct Case {
    const char* line;
    MoveArg kind;
    const char* val;
    const char* want;
  };
  // A missing zone goes in after the speed and a missing speed before the zone, both ahead of
  // wobj. A replaced zone is written in its short form, so zone=z20 becomes z1.
  const Case cases[] = {
      {"movel P1 speed=100 wobj=wobj1 # note", MoveArg::zone, "z10", "movel P1 speed=100 z10 wobj=wobj1 # note"},
      {"  movel P1 z5 speed = 100", MoveArg::zone, "fine", "  movel P1 fine speed=100"},
      {"movel P1 zone=z20", MoveArg::zone, "z1", "movel P1 z1"},
      {"movej P1", MoveArg::zone, "z50", "movej P1 z50"},
      {"movel P1 fine wobj=w", MoveArg::speed, "250", "movel P1 speed=250 fine wobj=w"},
      {"movec P2, P3 speed=10 z1", MoveArg::speed, "20", "movec P2, P3 speed=20 z1"},
      {"moveabsj [0,0,0,0,0,0] speed=50", MoveArg::zone, "z10", "moveabsj [0,0,0,0,0,0] speed=50 z10"},
      {"wait 1 # not a move", MoveArg::speed, "5", "wait 1 # not a move"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    EXPECT_EQ(setArg(c.line, c.kind, c.val), c.want);
  }
  EXPECT_EQ(argOf("movel P1 speed=100 Z10", MoveArg::zone), "z10");
  // The value comes back as written, not worked out.
  EXPECT_EQ(argOf("movel P1 speed=v*2 fine", MoveArg::speed), "v*2");
  EXPECT_FALSE(argOf("movel P1", MoveArg::speed));
}

TEST(PathText, MainEndsBeforeThePathsItsTrailingBlanksAndAFinalStop) {
  struct Case {
    const char* text;
    int at;
  };
  const Case cases[] = {
      {"proc P\n  movel A\nendproc\n", 0},            // no main lines: the call goes first
      {"movel A\nstop\n\nproc P\nendproc", 1},        // before the final stop
      {"movel A\n\n\nproc P\nendproc", 1},            // before the blank lines
      {"movel A\nmovel B\n", 2},                      // no paths: before the final newline's empty line
      {"", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(mainEnd(splitLines(c.text)), c.at);
  }
}

TEST(PathText, WholeWordsMatchInAnyCase) {
  // P100 and xP10 contain P10 but run on into another character, so they stay. The word in the
  // comment is replaced too.
  EXPECT_EQ(replaceWord("movel p10 # P10 P100 xP10", "P10", "T1"), "movel T1 # T1 P100 xP10");
  EXPECT_EQ(findWord("call path_10", "Path_10"), 5u);
}

}  // namespace
}  // namespace vantor::test
