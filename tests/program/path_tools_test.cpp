// Path and target commands on the built-in MX58: reversing, rotating and translating a path,
// renaming its targets (swaps, and names written in another case), unused targets, reachability and
// the insert menus.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/core/error.h"
#include "engine/program/path_tools.h"
#include "support/exec_support.h"

namespace vantor::test {
namespace {

using ::testing::HasSubstr;

// Runs the path commands on a live engine and checks what they leave behind: the program text, the
// target poses, the highlighted names, and the toast and log messages. A test first sets the
// program text and any extra targets, then calls a tool with a path name, where an empty name
// means main. Commands that only edit or check are judged at once, while those that move the robot
// need frames to be run before the result can be read. The text and the target list are shared by
// the tools, so later steps in a test build on earlier ones.
class PathToolsTest : public ExecFixture {
protected:
  // D joins A, B and C from the base fixture. Tests that list or count targets rely on exactly
  // these four being there.
  void SetUp() override {
    ExecFixture::SetUp();
    addTarget("D", {0.05, 0, -0.1});
  }
  PathTools& tools() { return e.pathTools; }
  // The whole message has to match, and the program text must be the same afterwards, so a refusal
  // may not leave a half-made edit. Only the text is compared, not the targets.
  void expectRefused(const std::function<void()>& f, const std::string& msg) {
    const std::string before = e.program.text;
    EXPECT_THAT(f, ::testing::ThrowsMessage<Error>(::testing::StrEq(msg)));
    EXPECT_EQ(e.program.text, before);
  }
};

// Speed and zone stay with the stretch they were written for. The path A, B, then the arc through
// C to D becomes D, the arc through C to B, then A: the arc keeps speed=50 z1 and the line between
// A and B keeps speed=100 z10. The first line keeps its own options, as it only leads to the
// start. Indents and comments stay at their place in the list, so "# arc" ends up on the last
// line.
TEST_F(PathToolsTest, ReverseRunsTheMovesBackwardsWithTheirOwnOptions) {
  e.frames.user.push_back({"wobj1"});
  // With A in wobj1 and D in wobj0, the first line has to change its wobj along with its target.
  // The move that now ends at A had no wobj option and gains none.
  tgt(e.program.targets, "A")->wobj = "wobj1";
  e.program.text =
      "# keep\n"
      "proc P\n"
      "  movej A speed=500 fine wobj=wobj1 # start\n"
      "  movel B speed=100 z10\n"
      "\tmovec C D speed=50 z1 wobj=wobj0 # arc\n"
      "endproc\n";
  tools().reverse("P");
  EXPECT_EQ(e.program.text,
            "# keep\n"
            "proc P\n"
            "  movej D speed=500 fine wobj=wobj0 # start\n"
            "  movec C B speed=50 z1 wobj=wobj0\n"
            "\tmovel A speed=100 z10 # arc\n"
            "endproc\n");
}

TEST_F(PathToolsTest, ReverseRefusesOtherInstructionsAndShortPaths) {
  e.program.text = "proc P\n  movel A\n  wait 0.5\n  movel B\nendproc\nmovel A\ncall P\n";
  expectRefused([&] { tools().reverse("P"); }, "Reverse path works on moves to targets only: P also has wait 0.5");
  expectRefused([&] { tools().reverse(""); }, "Reverse path works on moves to targets only: main also has P");
  e.program.text = "proc P\n  movel A\nendproc\n";
  expectRefused([&] { tools().reverse("P"); }, "P needs at least two moves to reverse");
}

// The arguments are the path, the angle in degrees and the axis, with 2 for Z. The first target is
// the pivot, so A keeps its position and only its orientation changes. B is turned as well,
// although the path names it only inside offs.
TEST_F(PathToolsTest, RotateAboutZThroughTheFirstTargetTurnsItsToolOnly) {
  e.program.text = "movel A\nmovel offs(B, 0, 0, 5)\nmovel C\n";
  const Pose a = *tgt(e.program.targets, "A")->pose;
  const M4 before = *posePose(*tgt(e.program.targets, "A"), std::nullopt, e.frames);
  const V3 b = tgt(e.program.targets, "B")->pose->xyz;
  tools().rotate("", 90, 2);
  const Target& A = *tgt(e.program.targets, "A");
  EXPECT_LT(V3::dist(A.pose->xyz, a.xyz), 1e-12);
  const M4 after = *posePose(A, std::nullopt, e.frames);
  EXPECT_NEAR(rotAngle(before, after), std::numbers::pi / 2, 1e-9);
  // The tool turned about the work object's Z: its Z axis stays, its X axis turns by 90°.
  EXPECT_NEAR(V3::dot(V3{before.m[8], before.m[9], before.m[10]}, V3{after.m[8], after.m[9], after.m[10]}), 1, 1e-9);
  // B turned a quarter about A in the plane.
  const V3 nb = tgt(e.program.targets, "B")->pose->xyz;
  // A quarter turn takes an offset (x, y) from A to (-y, x), so a point 0.1 m along X from A would
  // end 0.1 m along Y.
  EXPECT_NEAR(nb.x - a.xyz.x, -(b.y - a.xyz.y), 1e-12);
  EXPECT_NEAR(nb.y - a.xyz.y, b.x - a.xyz.x, 1e-12);
  EXPECT_TRUE(std::any_of(e.toast.items().begin(), e.toast.items().end(),
                          [](const ToastItem& t) { return t.text == "main rotated 90.0\xC2\xB0 about Z"; }));
}

TEST_F(PathToolsTest, TranslateMovesThePoseTargetsAlongTheirWorkObjects) {
  e.program.text = "movel A\nmovel B\n";
  const V3 a = tgt(e.program.targets, "A")->pose->xyz, c = tgt(e.program.targets, "C")->pose->xyz;
  // The shift is given in mm and the poses are in metres, so 10, -5, 2.5 becomes 0.01, -0.005,
  // 0.0025. C is not in main and must stay exactly as it was.
  tools().translate("", {10, -5, 2.5});
  EXPECT_LT(V3::dist(tgt(e.program.targets, "A")->pose->xyz, V3::add(a, V3{0.01, -0.005, 0.0025})), 1e-12);
  EXPECT_EQ(tgt(e.program.targets, "C")->pose->xyz, c);
  EXPECT_EQ(e.toast.items().back().text, "main moved by 10.0, -5.0, 2.5 mm");
  tools().translate("", {0, 3, 0});
  // A shift of 2 m is carried out even though it takes both targets out of reach; the message says
  // so and points to undo.
  tools().translate("", {0, 2000, 0});
  EXPECT_THAT(e.toast.items().back().text, HasSubstr("Now out of reach: A, B. Undo (Ctrl+Z) puts the path back."));
}

TEST_F(PathToolsTest, RenameTargetsSwapsThroughTemporaryNamesInAnyCase) {
  addTarget("P1", {0, 0.05, 0});
  addTarget("P2", {0, -0.05, 0});
  // The language takes target names in any case: p2 and P2 are one target.
  e.program.text = "movel p2 # P2 first\nmovel P1\nmovel offs(P2, 0, 0, 10)\nmovel P10x\n";
  addTarget("P10x", {0.02, 0, 0});
  // Numbers go out in order of first use: P2 becomes P1, P1 becomes P2 and P10x becomes P3.
  // Renaming directly would give two targets the name P1 after the first step, and the second step
  // could no longer tell them apart. Four moves give three renamed targets, since p2 and P2 are
  // one.
  tools().renameTargets("", "P", 1, 1);
  EXPECT_EQ(e.program.text, "movel P1 # P1 first\nmovel P2\nmovel offs(P1, 0, 0, 10)\nmovel P3\n");
  EXPECT_EQ(e.toast.items().back().text, "3 targets of main renamed");
  // The old P2 is now P1 and still where it was.
  EXPECT_NEAR(tgt(e.program.targets, "P1")->pose->xyz.y, M4::getTranslation(T0).y - 0.05, 1e-6);
  EXPECT_FALSE(tgt(e.program.targets, "P10x"));
  // Compiling the result shows that the names in the text and in the target list still agree.
  const Compiled c = compile(e.program.text, e.exec.compileEnv());
  EXPECT_TRUE(c.errors.empty()) << c.errors.front().msg;
}

TEST_F(PathToolsTest, RenameTargetsRefusesBadSettingsAndClashes) {
  addTarget("P1", {0, 0.05, 0});
  addTarget("P2", {0, -0.05, 0});
  e.program.text = "proc P\n  movel P1\n  movel P2\nendproc\nmovel A\n";
  expectRefused([&] { tools().renameTargets("P", "P", 2, -1); }, "The step is a whole number from 1");
  expectRefused([&] { tools().renameTargets("P", "P", 1.5, 1); }, "Start at a whole number");
  expectRefused([&] { tools().renameTargets("P", "1P", 1, 1); },
                "The prefix must start with a letter and use letters, digits and _ only");
  expectRefused([&] { tools().renameTargets("P", "", 0, 1); },
                "The prefix must start with a letter and use letters, digits and _ only");
  e.program.targets.push_back(*tgt(e.program.targets, "A"));
  e.program.targets.back().name = "T1";
  // Starting at 0 is allowed, so P1 would become T0 and P2 would become T1, which a target outside
  // the path already has.
  EXPECT_THAT([&] { tools().renameTargets("P", "T", 0, 1); }, ::testing::ThrowsMessage<Error>(HasSubstr("T1: ")));
}

TEST_F(PathToolsTest, ATargetNamedOnlyInACommentIsUnused) {
  e.program.text = "movel A # then b\nmovel offs(C, 0, 0, 1)\n";
  // The b in the comment would match B in any case but does not count as a use, while C inside
  // offs does.
  EXPECT_EQ(tools().unused(), (std::vector<std::string>{"B", "D"}));
  tools().removeUnused(true);
  EXPECT_EQ(e.program.targets.size(), 2u);
  EXPECT_EQ(e.toast.items().back().text, "2 unused targets removed");
  tools().removeUnused(true);
  EXPECT_EQ(e.toast.items().back().text, "Every target is used by the program");
}

TEST_F(PathToolsTest, ReachabilityNamesTheTargetsOutOfReach) {
  Target far;
  far.name = "Far";
  far.pose = Pose{{3, 0, 0.2}, {3.14159, 0, 0}};
  e.program.targets.push_back(far);
  const ReachCheck all = tools().checkTargets({"A", "B"}, "main");
  EXPECT_EQ(all.message, "main: all 2 targets are reachable");
  const ReachCheck some = tools().checkTargets({"A", "Far"}, "P");
  EXPECT_EQ(some.message, "P: 1 of 2 out of reach: Far");
  // The highlight holds just the targets that failed, so A is not in it.
  EXPECT_EQ(tools().highlighted, (std::set<std::string>{"Far"}));
  EXPECT_EQ(tools().checkTargets({}, "P").message, "P: no targets");

  e.program.text = "movej A\nmovel B\n";
  // The last line of the report is the verdict on the path, and the lines before it name the
  // targets at fault.
  EXPECT_EQ(tools().checkPath("").back(), "main: every move can be reached");
  e.program.text = "movej A\nmovel Far\n";
  const std::vector<std::string> bad = tools().checkPath("");
  EXPECT_EQ(bad.front(), "main: Far out of reach");
  EXPECT_THAT(bad.back(), HasSubstr("main can't be run: "));
}

TEST_F(PathToolsTest, CheckingAllPathsNamesWhatStopsEachAndHighlightsItsTargets) {
  Target far;
  far.name = "Far";
  far.pose = Pose{{3, 0, 0.2}, {3.14159, 0, 0}};
  e.program.targets.push_back(far);
  // Q has no moves to targets: it can always be run.
  e.program.text = "movej A\nmovel B\n\nproc P\n  movej B\n  movel A\nendproc\n\nproc Q\n  wait 0.5\nendproc\n";
  const ReachCheck good = tools().checkAll();
  EXPECT_EQ(good.message, "Every path can be run");
  EXPECT_FALSE(good.warn);
  EXPECT_EQ(good.count, 2u);
  EXPECT_TRUE(tools().highlighted.empty());

  e.program.text = "movej A\nmovel Far\n\nproc P\n  movej B\n  movel offs(Far, 0, 0, 10)\nendproc\n";
  const ReachCheck bad = tools().checkAll();
  EXPECT_TRUE(bad.warn);
  // Both paths are named with their own fault, but Far is listed once in bad. A target used
  // through offs is reported under its own name.
  EXPECT_EQ(bad.message, "main: Far out of reach; P: Far out of reach");
  EXPECT_EQ(bad.bad, (std::vector<std::string>{"Far"}));
  EXPECT_EQ(tools().highlighted, (std::set<std::string>{"Far"}));
  EXPECT_EQ(e.toast.items().back().text, bad.message);
  EXPECT_EQ(e.log.items().back().msg, "Out of reach (all paths): Far");

  // Picked paths: only those are checked, and the message names them.
  EXPECT_EQ(tools().checkPaths({"P"}, "P can be run").message, "P: Far out of reach");
  e.program.text = "movej Far\n\nproc P\n  movej B\nendproc\n";
  // Main now has the unreachable move, but only P was asked for, so the caller's own success text
  // comes back.
  EXPECT_EQ(tools().checkPaths({"P"}, "P can be run").message, "P can be run");
  EXPECT_THROW(tools().checkPaths({"Nope"}, ""), Error);
}

TEST_F(PathToolsTest, MoveAlongPathRunsOnlyItsMovesWithoutTheProgram) {
  e.program.text = "movej A\n\nproc P\n  movej B\n  wait 5\n  set_do 1 1\n  movel C speed=300 fine\nendproc\n";
  const std::string text = e.program.text;
  bool passedB = false;
  // Being near B lasts only a few frames, so the hook remembers it. It has to be set before the
  // move starts.
  each = [&] { passedB = passedB || V3::dist(tcp(), at("B")) < 1e-3; };
  tools().moveAlong("P");
  EXPECT_EQ(e.toast.items().back().text, "Moving along P");
  // The robot moves while the program state stays stopped, so the end of the motion is read from
  // the controller and not from the run state.
  EXPECT_EQ(e.exec.state, RunState::stopped);
  runWhile([&] { return e.ctl.busy(); }, 10);
  EXPECT_FALSE(e.ctl.busy());
  EXPECT_LT(t, 5.0);  // the wait is not run
  EXPECT_TRUE(passedB);
  EXPECT_LT(V3::dist(tcp(), at("C")), 1e-4);
  EXPECT_EQ(e.io.dout[1], 0);
  EXPECT_EQ(e.program.text, text);
}

TEST_F(PathToolsTest, MoveAlongPathRefusesWithoutStartingTheRobot) {
  Target far;
  far.name = "Far";
  far.pose = Pose{{3, 0, 0.2}, {3.14159, 0, 0}};
  e.program.targets.push_back(far);
  e.program.text = "movej A\n\nproc P\n  movej B\n  movel Far\nendproc\n\nproc Q\n  wait 1\nendproc\n";
  // The line number counts from 1 through the whole text, not from the start of P. B can be
  // reached, yet the robot must not set off towards it: the whole path is checked before any
  // motion.
  EXPECT_THAT([&] { tools().moveAlong("P"); }, ::testing::ThrowsMessage<Error>(HasSubstr("P, line 5: ")));
  EXPECT_FALSE(e.ctl.busy());
  expectRefused([&] { tools().moveAlong("Q"); }, "Q has no moves");
  start(e.program.text);
  expectRefused([&] { tools().moveAlong(""); }, "Stop the program first");
}

TEST_F(PathToolsTest, InsertMenusAddAtTheEndOfThePath) {
  e.program.text = "movel A\n\nproc P\n  movel B\nendproc\n\nproc Q\nendproc\n";
  std::vector<MenuEntry> menu = tools().insertMenu("P");
  ASSERT_EQ(menu.size(), 3u);
  EXPECT_EQ(menu[0].sub.size(), e.program.targets.size());
  // The same menu is used for all three inserts, so each entry must find the end of P when it is
  // run. The lines therefore land in the order of the calls: wait, call, move.
  menu[1].sub[0].run();  // Wait
  EXPECT_EQ(e.toast.items().back().text, "wait added to P");
  // Q is the only path offered, as P is not given a call to itself.
  ASSERT_EQ(menu[2].sub.size(), 1u);
  menu[2].sub[0].run();  // call Q
  menu[0].sub[2].run();  // a move to C
  EXPECT_EQ(e.program.text,
            "movel A\n\nproc P\n  movel B\n  wait 0.5\n  call Q\n  movel C speed=200 fine wobj=wobj0\nendproc\n\n"
            "proc Q\nendproc\n");
  e.program.targets.clear();
  // Without targets the submenu still holds one entry, which can't be chosen.
  EXPECT_TRUE(tools().insertMenu("Q")[0].sub[0].disabled);
}

TEST_F(PathToolsTest, ThePathMenuRunsTheCommandsOfThatPath) {
  e.program.text = "movel A\n\nproc P\n  movel B\n  movel C\nendproc\n";
  std::vector<MenuEntry> menu = tools().pathMenu("P");
  std::vector<std::string> labels;
  for (const MenuEntry& m : menu) labels.push_back(m.label);
  EXPECT_EQ(labels, (std::vector<std::string>{"Move along path", "Run path", "Insert move instruction", "Insert action instruction",
                                              "Insert procedure call", "Path", "Check reachability",
                                              "Auto configuration", "Auto configuration of all paths", "Delete path"}));
  menu[5].sub[0].run();  // Reverse path
  EXPECT_EQ(e.program.text, "movel A\n\nproc P\n  movel C\n  movel B\nendproc\n");
  menu[1].run();
  EXPECT_EQ(e.exec.state, RunState::running);
  // The menu turns the refusal into a toast, where calling moveAlong directly throws.
  menu[1].run();  // a second run while the first one goes on is refused with a warning
  EXPECT_EQ(e.toast.items().back().text, "Stop the program first");
  // Main's menu has one entry fewer before the inserts, so positions in the two menus differ.
  EXPECT_EQ(tools().pathMenu("")[1].label, "Insert move instruction");
}

TEST_F(PathToolsTest, JumpHomeOnlyWhileStopped) {
  e.program.text = "movel A\nmovel B\n";
  start(e.program.text);
  for (int i = 0; i < 10; ++i) frame();
  EXPECT_THROW(tools().jumpHome(), Error);
  e.exec.stopProg();
  // The arm may still be braking after the program is stopped, so the jump waits until the
  // controller is idle.
  runWhile([&] { return e.ctl.busy(); }, 5);
  tools().jumpHome();
  // The joints and the controller's reference both have to be at home, or the two would disagree
  // about where the arm is.
  EXPECT_EQ(rb->q, rb->home);
  EXPECT_EQ(e.ctl.ref.q, rb->home);
  EXPECT_EQ(e.toast.items().back().text, "At home");
}

}  // namespace
}  // namespace vantor::test
