// Work objects from three points: the frame against what the three points mean, the messages when
// they make none, picking one point after another, creating and redefining (attached or fixed) and
// the other ways of making a work object.
#include "engine/motion/wobj3.h"

#include <gtest/gtest.h>

#include "engine/app/engine.h"
#include "engine/core/bus_events.h"
#include "engine/core/pose.h"
#include "engine/motion/wobj_create.h"
#include "engine/scene/scene_objects.h"
#include "support/ctl_robots.h"

namespace vantor {
namespace {

V3 local(const M4& M, const V3& p) { return M4::transformPoint(M4::invert(M), p); }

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
  EXPECT_LT(V3::len(V3::cross(X, Y) - Z), 1e-6);
}

TEST(FrameFrom3, PointsThatMakeNoFrameSayWhy) {
  const V3 o{0, 0, 0};
  struct Case {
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

struct Cell {
  Engine e;
  SceneObject* crate = nullptr;
  int changes = 0;
  Subscription sub = e.bus.on(ev::wobj3, [this] { ++changes; });
  Cell() {
    AddOptions at;
    at.name = "crate";
    at.xyz = V3{0.5, 0, 0.1};
    at.size = V3{0.2, 0.3, 0.2};
    crate = &e.sceneObjs.add("box", at);
  }
  void pickThree() {
    for (const V3& p : {V3{0.4, -0.15, 0.2}, V3{0.6, -0.15, 0.2}, V3{0.4, 0.15, 0.2}}) e.wobj3.set(*e.wobj3.picking, p);
  }
};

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
  EXPECT_FALSE(c.e.wobj3.picking);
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
  EXPECT_LT(V3::dist(M4::getTranslation(c.e.frames.wobjMat(u)), {0.5, -0.15, 0.2}), 1e-6);
}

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

TEST(WobjCreate, AtTheOriginOnATopCornerOfThePartAndAtTheTcp) {
  Cell c;
  EXPECT_EQ(createWobjAtOrigin(c.e), "wobj1");
  EXPECT_EQ(c.e.toast.items().back().text, "wobj1 made at the world origin");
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
  EXPECT_LT(V3::dist(M4::transformDirection(W, {1, 0, 0}), {0, 1, 0}), 1e-6);

  auto arm = test::planarArm();
  c.e.app.addRobot(std::move(arm), true);
  ASSERT_TRUE(c.e.ctl.rb);
  EXPECT_EQ(createWobjAtTcp(c.e), "wobj3");
  EXPECT_LT(V3::dist(c.e.frames.user[2].xyz, M4::getTranslation(c.e.ctl.rb->tcp())), 1e-6);
}

}  // namespace
}  // namespace vantor
