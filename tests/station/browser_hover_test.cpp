// What hovering a station tree row previews: a target the robot at it and the target lit, an
// instruction its path lines and targets, a call the whole path it calls; a change to the rows
// drops the preview.
#include <gtest/gtest.h>

#include "engine/core/bus_events.h"
#include "engine/kin/fk.h"
#include "engine/program/target_pose.h"
#include "support/ctl_robots.h"

namespace vantor::test {

namespace {

// A planar arm with two taught targets and a path that moves to each. Both are taught without
// moving the arm, so they share one pose and only their names tell them apart in the checks.
struct HoverRig {
  Engine e;
  Browser& b = e.browser;
  HoverRig() {
    e.app.addRobot(planarArm(), true);
    RobotInstance& rb = *e.library.active();
    e.program.teach(rb, "P1");
    e.program.teach(rb, "P2");
    e.paths.create("Path_10");
    e.paths.addMoves({"P1"}, PathDest::inPath("Path_10"));
    e.paths.addMoves({"P2"}, PathDest::inPath("Path_10"));
    b.setTab(Browser::pathsTab);
  }
  // Throws with the key in the message, so a missing row fails the test by name instead of through
  // a null pointer.
  const BrowserRow& row(const std::string& key) {
    const BrowserRow* r = b.row(key);
    if (!r) throw std::runtime_error("no row " + key);
    return *r;
  }
  std::vector<OutlineItem> items(const std::string& path) { return e.pathTools.items(path); }
};

}  // namespace

TEST(BrowserHover, aTargetShowsTheRobotWhereTheTargetIsAndLightsIt) {
  HoverRig t;
  RobotInstance& rb = *t.e.library.active();
  // A copy of the joints at teaching time; the loop below changes rb.q, and targetPose() still
  // needs the old values.
  const std::vector<double> atP1 = rb.q;
  // The robot moves away; the ghost still stands at P1.
  for (double& v : rb.q) v += 0.3;
  t.b.hover.enter(t.row("tgt:P1"));
  ASSERT_TRUE(t.b.hover.ghost());
  const std::optional<M4> want = targetPose(*t.e.program.target("P1"), std::nullopt, t.e.frames, rb, atP1);
  ASSERT_TRUE(want);
  Fk fk;
  // The ghost is a set of joint values. It is run through forward kinematics and compared as a TCP
  // position, so another joint solution reaching the same point passes too.
  rb.kin->fk(*t.b.hover.ghost(), fk);
  const V3 got = M4::getTranslation(rb.kin->tcpMat(fk, rb.toolMat()));
  EXPECT_NEAR(V3::len(got - M4::getTranslation(*want)), 0, 1e-4);
  // Previewed target names are in lower case, so P1 is looked up as "p1".
  EXPECT_EQ(t.b.hover.targets(), std::set<std::string>{"p1"});
  EXPECT_TRUE(t.b.hover.lines().empty());
}

TEST(BrowserHover, anInstructionLightsItsLineAndTargetsAndACallThePathItCalls) {
  HoverRig t;
  const std::vector<OutlineItem> path = t.items("Path_10");
  ASSERT_EQ(path.size(), 2u);
  // path[1] is the move to P2. Only a target row brings up a ghost, so none is expected here.
  t.b.hover.enter(t.row("ins:" + std::to_string(path[1].ln)));
  EXPECT_EQ(t.b.hover.lines(), std::set<int>{path[1].ln});
  EXPECT_EQ(t.b.hover.targets(), std::set<std::string>{"p2"});
  EXPECT_FALSE(t.b.hover.ghost());

  t.e.paths.insertCall("Path_10");
  const std::vector<OutlineItem> main = t.items("");
  ASSERT_FALSE(main.empty());
  ASSERT_EQ(main.back().kind, "call");
  // Read again after the call is inserted, since line numbers taken earlier may have shifted.
  const std::vector<OutlineItem> called = t.items("Path_10");
  t.b.hover.enter(t.row("ins:" + std::to_string(main.back().ln)));
  EXPECT_EQ(t.b.hover.lines(), (std::set<int>{main.back().ln, called[0].ln, called[1].ln}));
  EXPECT_EQ(t.b.hover.targets(), (std::set<std::string>{"p1", "p2"}));
}

TEST(BrowserHover, rowsThatPreviewNothingAndAChangeToTheRowsDropThePreview) {
  HoverRig t;
  t.b.hover.enter(t.row("tgt:P1"));
  ASSERT_FALSE(t.b.hover.row().empty());
  // Entering the folder row must clear what P1 lit, not just leave it standing.
  t.b.hover.enter(t.row("procs"));
  EXPECT_TRUE(t.b.hover.row().empty());
  EXPECT_TRUE(t.b.hover.targets().empty());

  t.b.hover.enter(t.row("tgt:P1"));
  // Sent without any real change to the targets: the event alone has to drop the preview.
  t.e.bus.emit(ev::programTargets);
  EXPECT_TRUE(t.b.hover.row().empty());
  EXPECT_FALSE(t.b.hover.ghost());
  EXPECT_TRUE(t.b.hover.targets().empty());
}

}  // namespace vantor::test
