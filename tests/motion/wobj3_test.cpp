// Work objects from three points: the frame against what the three points mean, the messages when
// they make none, picking one point after another, creating and redefining (attached or fixed) and
// the other ways of making a work object; the same points setting a fitted tool's TCP.
#include "engine/motion/wobj3.h"

#include <gtest/gtest.h>

#include "engine/app/engine.h"
#include "engine/core/bus_events.h"
#include "engine/core/pose.h"
#include "engine/motion/wobj_create.h"
#include "engine/scene/scene_objects.h"
#include "support/ctl_robots.h"
#include "support/math_expect.h"
#include "support/tool_meshes.h"

namespace vantor {
namespace {

// Takes a world point back through the inverse of M, so a point at the frame's origin comes out as
// zero and a point on its X axis has only an x part.
V3 local(const M4& M, const V3& p) { return M4::transformPoint(M4::invert(M), p); }

// The frame is checked by what it does to its own three points, not against a stored matrix. The
// plane point is deliberately not square to X: y - o = (-0.1, 0.4, -0.1) has a part along x - o =
// (0.3, 0.2, 0.05), so locally its y must be positive and its z zero, while its x is left open.
TEST(FrameFrom3, TheFrameHasItsOriginItsXPointOnXAndItsPlanePointOnThePlusYSide) {
  const V3 o{0.2, -0.1, 0.3}, x{0.5, 0.1, 0.35}, y{0.1, 0.3, 0.2};
  const Frame3 f = frameFrom3(o, x, y);
  ASSERT_TRUE(f.M) << f.err;
  EXPECT_TRUE(f.err.empty());
  const M4& M = *f.M;
  EXPECT_LT(V3::len(local(M, o)), 1e-6);
  const V3 onX = local(M, x), inPlane = local(M, y);
  EXPECT_GT(onX.x, 0);
  EXPECT_NEAR(onX.y, 0, 1e-6);
  EXPECT_NEAR(onX.z, 0, 1e-6);
  EXPECT_GT(inPlane.y, 0);
  EXPECT_NEAR(inPlane.z, 0, 1e-6);
  // A right-handed rotation: Z is X × Y.
  const V3 X = M4::transformDirection(M, {1, 0, 0}), Y = M4::transformDirection(M, {0, 1, 0}),
           Z = M4::transformDirection(M, {0, 0, 1});
  // The checks above would also pass with Z pointing the other way, so this line alone catches a
  // mirrored frame.
  EXPECT_LT(V3::len(V3::cross(X, Y) - Z), 1e-6);
}

// Lengths are in metres: 0.0005 is half a millimetre, under the 1 mm limit. The in-line case lies
// 0.01 mm off the X line at 300 mm, so nearly straight counts as straight.
TEST(FrameFrom3, PointsThatMakeNoFrameSayWhy) {
  const V3 o{0, 0, 0};
  struct Case {
    // Optional, so that a case can leave a point unset. A missing point gives no frame but also no
    // error text.
    std::optional<V3> x, y;
    const char* err;
  } cases[] = {
      {V3{0.0005, 0, 0}, V3{0, 0.1, 0}, "Points 1 and 2 are less than 1 mm apart."},
      {V3{0.1, 0, 0}, V3{0, 0.0005, 0}, "Points 1 and 3 are less than 1 mm apart."},
      {V3{0.1, 0, 0}, V3{0.3, 0.00001, 0}, "The three points are in a line, so the plane is undefined."},
      {V3{0.1, 0, 0}, std::nullopt, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.err);
    const Frame3 f = frameFrom3(o, c.x, c.y);
    EXPECT_FALSE(f.M);
    EXPECT_EQ(f.err, c.err);
  }
}

// The crate is centred at (0.5, 0, 0.1) and measures 0.2 × 0.3 × 0.2, so its top is at z = 0.2 and
// its top corners are at x = 0.4 or 0.6 and y = ±0.15.
struct Cell {
  Engine e;
  SceneObject* crate = nullptr;
  int changes = 0;
  // Declared after the engine and the counter, so both exist before it is made and outlive it. The
  // handler holds this, so a Cell must stay where it was built.
  Subscription sub = e.bus.on(ev::wobj3, [this] { ++changes; });
  Cell() {
    AddOptions at;
    at.name = "crate";
    at.xyz = V3{0.5, 0, 0.1};
    at.size = V3{0.2, 0.3, 0.2};
    crate = &e.sceneObjs.add("box", at);
  }
  // Picks three top corners of the crate. Each set moves picking on to the next point, so it is
  // read afresh every time; start must come first, because an empty picking must not be
  // dereferenced.
  void pickThree() {
    for (const V3& p : {V3{0.4, -0.15, 0.2}, V3{0.6, -0.15, 0.2}, V3{0.4, 0.15, 0.2}}) e.wobj3.set(*e.wobj3.picking, p);
  }
};

// The crate is selected before start, because start takes the object to attach to from the
// selection.
TEST(Wobj3, ThreeClicksInARowSetThePointsAndANewWorkObjectRidesOnTheSelectedObject) {
  Cell c;
  c.e.sceneObjs.select(c.crate);
  c.e.wobj3.start(std::nullopt);
  EXPECT_TRUE(c.e.wobj3.open());
  EXPECT_EQ(c.e.wobj3.attach, c.crate->id);
  EXPECT_EQ(c.e.wobj3.picking, 0);
  c.e.wobj3.set(0, {0.4, -0.15, 0.2});
  EXPECT_EQ(c.e.wobj3.picking, 1);
  c.e.wobj3.set(1, {0.6, -0.15, 0.2});
  EXPECT_EQ(c.e.wobj3.picking, 2);
  c.e.wobj3.set(2, {0.4, 0.15, 0.2});
  // After the third point picking is empty instead of wrapping round to the first.
  EXPECT_FALSE(c.e.wobj3.picking);
  // The start and the three points account for four events; a lower bound allows for more.
  EXPECT_GE(c.changes, 4);

  ASSERT_EQ(c.e.wobj3.apply(), "wobj1");
  EXPECT_FALSE(c.e.wobj3.open());
  EXPECT_EQ(c.e.toast.items().back().text, "wobj1 created from 3 points, attached to crate");
  EXPECT_EQ(c.e.program.tpl.wobj, "wobj1");
  const WorkObject& u = c.e.frames.user.at(0);
  EXPECT_EQ(u.attach, c.crate->id);
  EXPECT_LT(V3::dist(M4::getTranslation(c.e.frames.wobjMat(u)), {0.4, -0.15, 0.2}), 1e-6);
  // It rides on the crate.
  c.crate->xyz.x += 0.1;
  // No update runs in between: wobjMat works from the crate's present pose, so 0.1 m on the crate
  // takes the origin from x = 0.4 to 0.5.
  EXPECT_LT(V3::dist(M4::getTranslation(c.e.frames.wobjMat(u)), {0.5, -0.15, 0.2}), 1e-6);
}

// The name is found in any case and the stored spelling is kept. The old origin (1, 1, 0) is far
// from the picked one, so a frame left as it was would fail.
TEST(Wobj3, RedefiningKeepsTheNameAndTakesTheNewFrame) {
  Cell c;
  c.e.frames.user.push_back(WorkObject{.name = "table", .xyz = {1, 1, 0}});
  c.e.wobj3.start("TABLE");
  EXPECT_EQ(c.e.wobj3.target(), "table");
  EXPECT_FALSE(c.e.wobj3.attach);
  c.pickThree();
  ASSERT_EQ(c.e.wobj3.apply(), "table");
  EXPECT_EQ(c.e.frames.user.size(), 1u);
  EXPECT_EQ(c.e.toast.items().back().text, "table redefined from 3 points");
  EXPECT_LT(V3::dist(c.e.frames.user[0].xyz, {0.4, -0.15, 0.2}), 1e-6);
}

// A failed apply leaves the points open for correction; only cancel closes them here, and neither
// makes a work object.
TEST(Wobj3, ApplyWithoutAFrameWarnsAndChangesNothing) {
  Cell c;
  c.e.wobj3.start(std::nullopt);
  EXPECT_FALSE(c.e.wobj3.apply());
  EXPECT_EQ(c.e.toast.items().back().text, "Set all three points first");
  c.e.wobj3.set(0, {0, 0, 0});
  c.e.wobj3.set(1, {0.1, 0, 0});
  c.e.wobj3.set(2, {0.2, 0, 0});
  EXPECT_FALSE(c.e.wobj3.apply());
  EXPECT_EQ(c.e.toast.items().back().text, "The three points are in a line, so the plane is undefined.");
  EXPECT_TRUE(c.e.frames.user.empty());
  EXPECT_TRUE(c.e.wobj3.open());
  c.e.wobj3.cancel();
  EXPECT_FALSE(c.e.wobj3.open());
  EXPECT_TRUE(c.e.frames.user.empty());
}

// The steps build on each other: names count up from wobj1, and the indices into user follow the
// same order.
TEST(WobjCreate, AtTheOriginOnATopCornerOfThePartAndAtTheTcp) {
  Cell c;
  EXPECT_EQ(createWobjAtOrigin(c.e), "wobj1");
  EXPECT_EQ(c.e.toast.items().back().text, "wobj1 made at the world origin");
  // Nothing is selected yet, so there is no part to put a work object on.
  EXPECT_FALSE(canCreateOnPart(c.e));
  c.crate->rpy.z = 1.5707963267948966;
  c.e.sceneObjs.select(c.crate);
  ASSERT_TRUE(canCreateOnPart(c.e));
  EXPECT_EQ(createWobjOnPart(c.e), "wobj2");
  EXPECT_EQ(c.e.toast.items().back().text, "wobj2 made on a top corner of crate. Teaching now uses it.");
  EXPECT_EQ(c.e.program.tpl.wobj, "wobj2");
  // Turned a quarter with the crate, its corner (-L/2, -W/2, +H/2) lies at (0.5 + 0.15, 0 - 0.1, 0.2).
  const M4 W = c.e.frames.wobjMat(c.e.frames.user[1]);
  EXPECT_LT(V3::dist(M4::getTranslation(W), {0.65, -0.1, 0.2}), 1e-6);
  // The work object turns with the crate: a quarter turn about Z sends the crate's X to world Y.
  EXPECT_LT(V3::dist(M4::transformDirection(W, {1, 0, 0}), {0, 1, 0}), 1e-6);

  auto arm = test::planarArm();
  c.e.app.addRobot(std::move(arm), true);
  ASSERT_TRUE(c.e.ctl.rb);
  EXPECT_EQ(createWobjAtTcp(c.e), "wobj3");
  // Compared as stored, without wobjMat: this work object's own xyz is the TCP's world position.
  EXPECT_LT(V3::dist(c.e.frames.user[2].xyz, M4::getTranslation(c.e.ctl.rb->tcp())), 1e-6);
}

// The built-in arm carrying a torch read in millimetres, so file units and world units differ.
struct TorchArm {
  Engine e;
  RobotInstance* rb = nullptr;
  Tool* torch = nullptr;
  TorchArm() {
    e.app.addRobot(test::loadMx58(), true);
    rb = e.library.active();
    torch = &e.endEffector.importFile("torch.stl", test::binaryStl(test::scaled(test::torch({0, 0, 1}), 1000)));
  }
  // Kept apart from the constructor so that a test can begin with the torch imported but not
  // fitted.
  void fit() { e.endEffector.set(*rb, "tool:" + std::to_string(torch->id)); }
  void pickThree(const V3& o, const V3& x, const V3& y) {
    for (const V3& p : {o, x, y}) e.wobj3.set(*e.wobj3.picking, p);
  }
};

TEST(Wobj3, ThreePointsSetTheFittedToolsTcpPositionAndAxes) {
  TorchArm r;
  EXPECT_FALSE(r.e.wobj3.startTcp());
  EXPECT_FALSE(r.e.wobj3.open());
  EXPECT_EQ(r.e.toast.items().back().text, "Fit an imported tool first");

  r.fit();
  r.torch->pick = V3{30, 0, 20};  // a picked point the new TCP makes stale
  // A second leftover that apply must clear. It is set before tcpWorld is read, so the points are
  // placed with it in effect.
  r.torch->offW = {0, 0, 0.01};
  ASSERT_TRUE(r.e.wobj3.startTcp());
  EXPECT_TRUE(r.e.wobj3.forTcp());
  EXPECT_FALSE(r.e.wobj3.attach);
  const V3 o = r.e.endEffector.tcpWorld(*r.rb, *r.torch) + V3{0.01, 0.02, -0.005};
  // Point 2 is 50 mm from o along (0.6, 0.8, 0), so the new axes are tilted against the world's
  // and a change of position alone would not pass.
  const V3 x = o + V3{0.03, 0.04, 0}, y = o + V3{0, 0.01, 0.05};
  r.pickThree(o, x, y);
  // Read before apply, which closes the picking, so that the resulting TCP can be compared with
  // it.
  const Frame3 f = r.e.wobj3.frame();
  ASSERT_TRUE(f.M) << f.err;
  EXPECT_EQ(r.e.wobj3.apply(), "torch");
  EXPECT_FALSE(r.e.wobj3.open());
  EXPECT_EQ(r.e.toast.items().back().text, "TCP of torch set from 3 points");
  EXPECT_FALSE(r.torch->pick);
  EXPECT_EQ(r.torch->offW, V3{});
  EXPECT_TRUE(test::m4Near(r.rb->tcp(), *f.M, 1e-6));
  // Stored in file units at size 1, so the TCP keeps its place on the tool when it is resized.
  const V3 onTool = M4::transformPoint(M4::invert(r.e.endEffector.toolWorld(*r.rb, *r.torch)), o);
  EXPECT_TRUE(test::v3Near(r.torch->tcp.xyz, onTool, 1e-3));  // a micrometre
  EXPECT_GT(V3::len(r.torch->tcp.xyz), 10);  // millimetres, not metres

  // A work object afterwards is no TCP: the mode does not linger.
  r.e.wobj3.start(std::nullopt);
  EXPECT_FALSE(r.e.wobj3.forTcp());
}

// Every refused apply must leave the stored TCP as it was, whether the points or the tool are the
// reason.
TEST(Wobj3, PointsThatMakeNoFrameOrAToolThatCameOffLeaveTheTcpAlone) {
  TorchArm r;
  r.fit();
  const V3 o = r.e.endEffector.tcpWorld(*r.rb, *r.torch) + V3{0.02, 0, 0};
  struct Case {
    V3 x, y;
    const char* err;
  } cases[] = {
      {o + V3{0.0005, 0, 0}, o + V3{0, 0.05, 0}, "Points 1 and 2 are less than 1 mm apart."},
      {o + V3{0.05, 0, 0}, o + V3{0.1, 0, 0}, "The three points are in a line, so the plane is undefined."},
  };
  const Pose before = r.torch->tcp;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.err);
    // Starting again while the last case is still open puts picking back on the first point, which
    // pickThree relies on.
    ASSERT_TRUE(r.e.wobj3.startTcp());
    r.pickThree(o, c.x, c.y);
    EXPECT_FALSE(r.e.wobj3.apply());
    EXPECT_EQ(r.e.toast.items().back().text, c.err);
    EXPECT_TRUE(r.e.wobj3.forTcp());  // still open to mend a point
    EXPECT_EQ(r.torch->tcp.xyz, before.xyz);
  }
  // Picking has run out after three points, so they are changed by index. They now make a right
  // angle, which leaves the tool change below as the only reason for apply to refuse.
  r.e.wobj3.edit(2, o + V3{0, 0.05, 0});
  r.e.wobj3.edit(1, o + V3{0.05, 0, 0});
  r.e.endEffector.set(*r.rb, "gripper");
  EXPECT_FALSE(r.e.wobj3.apply());
  EXPECT_EQ(r.e.toast.items().back().text, "Fit an imported tool first");
  EXPECT_EQ(r.torch->tcp.xyz, before.xyz);
}

}  // namespace
}  // namespace vantor
