// The gizmo without a window: which handle a ray catches, turns counted past a half turn, picked
// objects following rigidly, and TCP drags of the built-in MX58 through the real controller.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>

#include "engine/core/bus_events.h"
#include "engine/render/offset_dialog.h"
#include "engine/scene/scene_objects.h"
#include "support/ctl_robots.h"
#include "support/view_rig.h"

namespace vantor {
namespace {

constexpr double kPi = std::numbers::pi;
using test::pe;

// A gizmo on a selected box at the origin in "move" freehand, sized for a camera 1.5 m away.
struct ObjectGizmo : test::ViewRig {
  SceneObject* box = nullptr;
  ObjectGizmo(const char* freehand = "move") {
    AddOptions at;
    at.xyz = V3{0, 0, 0};
    box = &e.sceneObjs.add("box", at);
    e.sceneObjs.select(box);
    gizmo.setFreehand(freehand);
    look(-0.8, 0.45, 1.5, {0, 0, 0});
    EXPECT_TRUE(gizmo.place(M4::identity()));
  }
  double L() const { return gizmo.size; }
};

// A ray from the side toward world point p along dir.
CameraRay toward(const V3& p, const V3& dir) {
  const V3 d = V3::normalize(dir);
  return {p - d * 2, d};
}

TEST(GizmoPick, EachHandleByItsOwnShapeAndToleranceAndNotAnArrowPointingAtTheViewer) {
  ObjectGizmo g;
  const double L = g.L();
  const V3 down{0.1, 0.2, -1};  // a view from above, a little tilted
  struct Case {
    V3 at, dir;
    std::string handle;
  };
  const Case cases[] = {
      {{0, 0, 0}, down, "c"},
      {{0.1 * L, 0, 0}, {0, 1, 0}, "c"},                               // within 0.12 len of the centre
      {{0.34 * L, 0.34 * L, 0}, down, "xy"},                           // the square's middle
      {{0.52 * L, 0.2 * L, 0}, down, "xy"},                            // just inside its margin
      {{0.9 * L, 0, 0}, down, "x"},                                    // along the x arrow
      {{1.3 * L, 0.06 * L, 0}, down, "x"},                             // at its tip, within 0.07 len
      {{1.3 * L, 0.08 * L, 0}, down, ""},                              // just beyond
      {{0, 0.9 * L, 0}, {1, 0, -0.2}, "y"},
      {V3{0.55, 0.55, 0} * L, {0, 0, -1}, "rz"},                       // the z rotation ball at 45°
      {V3{0, 0.55, 0.55} * L, {1, 0, 0}, "rx"},
      {{0, 0, 0.9 * L}, {-0.3, -0.3, -1}, ""},                         // the z arrow seen end on
      {{0, 0, 0.9 * L}, {1, 0.1, 0}, "z"},                             // the same arrow from the side
  };
  for (const Case& c : cases) EXPECT_EQ(g.gizmo.pick(toward(c.at, c.dir)), c.handle) << c.at.x / L << " " << c.at.y / L;

  // Rotate mode: the rings at 0.75, 0.88 and 1.0 len; the centre ball is gone.
  g.gizmo.setMode("rotate");
  EXPECT_EQ(g.gizmo.pick(toward({1.0 * L, 0, 0}, {0, 0, -1})), "rz");
  EXPECT_EQ(g.gizmo.pick(toward({0.88 * L, 0, 0}, {0, 0, -1})), "");
  EXPECT_EQ(g.gizmo.pick(toward({0, 0.02 * L, 0.88 * L}, {0, -1, 0})), "ry");
  EXPECT_EQ(g.gizmo.pick(toward({0, 0.75 * L, 0.02 * L}, {-1, 0, 0})), "rx");
  EXPECT_EQ(g.gizmo.pick(toward({0, 0, 0}, {0, 0, -1})), "");
}

TEST(GizmoPick, AnArrowPointingAtTheViewerCannotBeDraggedFromTheView) {
  ObjectGizmo g;
  // Looking down at 0.4 rad from the vertical: the z arrow points nearly at the eye (|cos| > 0.88)
  // yet shows long enough on screen to aim at it beside the centre ball.
  g.look(0.3, kPi / 2 - 0.4, 1.5, {0, 0, 0});
  ASSERT_TRUE(g.gizmo.place(M4::identity()));
  const ScreenPoint on = g.cam.project({0, 0, 1.0 * g.L()});
  const double px = on.x, py = on.y;
  EXPECT_EQ(g.gizmo.pick(g.cam.ray(px, py)), "");
  // From the side the same point of the arrow is caught.
  g.look(0.3, 0.3, 1.5, {0, 0, 0});
  ASSERT_TRUE(g.gizmo.place(M4::identity()));
  const ScreenPoint side = g.cam.project({0, 0, 1.0 * g.L()});
  EXPECT_EQ(g.gizmo.pick(g.cam.ray(side.x, side.y)), "z");
  g.look(0.3, kPi / 2 - 0.4, 1.5, {0, 0, 0});
  int starts = 0;
  auto sub = g.e.bus.on(ev::gizmoStart, [&] { ++starts; });
  const V3 before = g.box->xyz;
  g.input.press(pe(px, py));
  g.input.move(pe(px + 30, py + 30));
  g.input.release(pe(px + 30, py + 30));
  EXPECT_EQ(starts, 0);
  EXPECT_EQ(g.box->xyz, before);
  sub();
}

TEST(GizmoDrag, ThreeTurnsOfARotationHandleRead1080Degrees) {
  for (bool fine : {false, true}) {
    ObjectGizmo g("rotate");
    const double R = 1.0 * g.L();  // the z ring
    auto rayAt = [&](double a) { return toward({R * std::cos(a), R * std::sin(a), 0}, {0, 0, -1}); };
    ASSERT_EQ(g.gizmo.pick(rayAt(0)), "rz");
    ASSERT_TRUE(g.gizmo.begin("rz", rayAt(0)));
    for (int deg = 10; deg <= 1080; deg += 10) g.gizmo.move(rayAt(deg * kPi / 180), fine);
    const Readout& r = g.gizmo.readout();
    ASSERT_EQ(r.box.size(), 1u);
    EXPECT_NEAR(r.box[0].value, fine ? 216 : 1080, 1e-6);
    EXPECT_EQ(r.box[0].axis, "Z");
    EXPECT_EQ(r.info, fine ? "216.0°" : "1080.0°");
    EXPECT_EQ(g.gizmo.readoutTitle(), "Rotation");
    // Three whole turns leave the box as it was; a fine drag turned it by 216°.
    EXPECT_NEAR(std::remainder(g.box->rpy.z - (fine ? kPi * 1.2 : 0), 2 * kPi), 0, 1e-5);
    EXPECT_EQ(g.box->xyz, (V3{0, 0, 0}));
    g.gizmo.end();
    EXPECT_FALSE(g.box->dragging);
  }
}

TEST(GizmoDrag, ThreePickedObjectsMoveRigidlyAndTheEndIsOneSceneChange) {
  ObjectGizmo g;
  AddOptions a, b;
  a.xyz = V3{0.3, 0, 0};
  a.rpy = V3{0, 0, 0.5};
  b.xyz = V3{0, 0.4, 0.1};
  SceneObject& o2 = g.e.sceneObjs.add("box", a);
  SceneObject& o3 = g.e.sceneObjs.add("cylinder", b);
  g.e.sceneObjs.select(g.box);
  g.e.sceneObjs.treePicked = [&] {
    return std::vector<std::string>{SceneObjs::key(*g.box), SceneObjs::key(o2), SceneObjs::key(o3)};
  };
  const M4 rel2 = matT(g.box->mat()) * o2.mat(), rel3 = matT(g.box->mat()) * o3.mat();
  int moved = 0, scenes = 0;
  auto s1 = g.e.bus.on(ev::objectMoved, [&] { ++moved; });
  auto s2 = g.e.bus.on(ev::scene, [&] { ++scenes; });
  const double L = g.L();
  auto along = [&](double s) { return toward({s, 0, 0}, {0, 0.3, -1}); };
  ASSERT_TRUE(g.gizmo.begin("x", along(0.8 * L)));
  EXPECT_TRUE(o2.dragging && o3.dragging);
  g.gizmo.move(along(0.8 * L + 0.05), false);
  g.gizmo.move(along(0.8 * L + 0.12), false);
  EXPECT_NEAR(g.box->xyz.x, 0.12, 1e-6);
  EXPECT_EQ(g.gizmo.readout().info, "+120.0 mm");
  for (auto [o, rel] : {std::pair{&o2, rel2}, std::pair{&o3, rel3}}) {
    const M4 now = matT(g.box->mat()) * o->mat();
    for (int i = 0; i < 16; ++i) EXPECT_NEAR(now[i], rel[i], 1e-5);
  }
  g.gizmo.end();
  EXPECT_EQ(moved, 2);
  EXPECT_EQ(scenes, 1);
  EXPECT_FALSE(o2.dragging || o3.dragging);
  s1();
  s2();
}

// The MX58 active in the controller, Jog TCP on, seen from -Y so that world X runs across the view.
struct TcpGizmo : test::ViewRig {
  RobotInstance* rb = nullptr;
  bool setUp() {
    auto robot = test::loadMx58();
    if (!robot) return false;
    e.app.addRobot(std::move(robot), true);
    rb = e.library.active();
    gizmo.setFreehand("tcp");
    gizmo.tcpOn = true;
    look(-kPi / 2, 0.02, 1.2, M4::getTranslation(rb->tcp()));
    return gizmo.place(rb->tcp());
  }
  V3 tcp() const { return M4::getTranslation(rb->tcp()); }
  ScreenPoint at(const V3& p) const { return cam.project(p); }
};

TEST(GizmoTcp, BeyondReachTheDragStopsWithTheReasonAndComesBackAtOnce) {
  TcpGizmo g;
  ASSERT_TRUE(g.setUp());
  std::vector<std::string> texts;
  auto sub = g.e.bus.on(ev::gizmoMove, [&](const BusArgs& a) { texts.push_back(a.get<std::string>(0)); });
  const V3 c0 = g.tcp();
  const double L = g.gizmo.size;
  const ScreenPoint grab = g.at(c0 + V3{0.8 * L, 0, 0});
  g.input.hover(grab.x, grab.y, 0);
  EXPECT_EQ(g.gizmo.hover, "x");
  EXPECT_EQ(g.input.cursor(), "pointer");
  g.input.press(pe(grab.x, grab.y));
  EXPECT_TRUE(g.e.ctl.servoHold);
  // Out along +X in 1 cm steps until well past the arm's reach, a frame after every step.
  double reached = 0;
  bool stopped = false;
  for (double d = 0.01; d <= 1.5; d += 0.01) {
    const ScreenPoint p = g.at(c0 + V3{0.8 * L + d, 0, 0});
    g.input.move(pe(p.x, p.y));
    g.e.ctl.update(0.016);
    if (!g.gizmo.readout().why.empty()) {
      stopped = true;
      break;
    }
    reached = d;
    EXPECT_NEAR(g.tcp().x - c0.x, d, 1e-4);
  }
  ASSERT_TRUE(stopped);
  EXPECT_EQ(texts.back(), "Stopped: out of reach");
  const double last = g.tcp().x;
  EXPECT_NEAR(last - c0.x, reached, 1e-4);
  // Further out: nothing moves, the reason stays.
  for (double d = 0.05; d <= 0.3; d += 0.05) {
    const ScreenPoint p = g.at(c0 + V3{0.8 * L + reached + d, 0, 0});
    g.input.move(pe(p.x, p.y));
    g.e.ctl.update(0.016);
  }
  EXPECT_NEAR(g.tcp().x, last, 1e-6);
  EXPECT_EQ(texts.back(), "Stopped: out of reach");
  // Back by 2 cm from the farthest pointer: the TCP moves back at once by those 2 cm.
  const ScreenPoint back = g.at(c0 + V3{0.8 * L + reached + 0.3 - 0.02, 0, 0});
  g.input.move(pe(back.x, back.y));
  g.e.ctl.update(0.016);
  EXPECT_NEAR(g.tcp().x, last - 0.02, 1e-4);
  EXPECT_TRUE(g.gizmo.readout().why.empty());
  g.input.release(pe(back.x, back.y));
  EXPECT_FALSE(g.e.ctl.servoHold);
  g.e.ctl.update(0.016);
  EXPECT_EQ(g.e.ctl.motion, nullptr);  // the drag motion ends with the hold
  sub();
}

TEST(GizmoTcp, APressWhileStoppedIsDroppedAndAClickOpensTheOffsetDialog) {
  TcpGizmo g;
  ASSERT_TRUE(g.setUp());
  std::string opened;
  g.input.seams.openOffset = [&](const std::string& h, SceneObject* o, double, double) {
    opened = h;
    EXPECT_EQ(o, nullptr);
  };
  const ScreenPoint grab = g.at(g.tcp() + V3{0.8 * g.gizmo.size, 0, 0});
  g.e.ctl.estop();
  g.input.press(pe(grab.x, grab.y));
  EXPECT_FALSE(g.gizmo.dragging());
  EXPECT_FALSE(g.e.ctl.servoHold);
  g.input.release(pe(grab.x, grab.y));
  EXPECT_EQ(opened, "");
  g.e.ctl.releaseEstop();
  g.e.ctl.enable(true);
  g.input.press(pe(grab.x, grab.y));
  EXPECT_TRUE(g.gizmo.dragging());
  g.input.move(pe(grab.x + 2, grab.y + 1));
  g.input.release(pe(grab.x + 2, grab.y + 1));
  EXPECT_EQ(opened, "x");
}

}  // namespace
}  // namespace vantor

namespace vantor {
namespace {

// Runs the controller until its motion is over (at most 10 s of frames).
void settle(Ctl& ctl) {
  for (int i = 0; i < 600 && ctl.motion; ++i) ctl.update(0.016);
}

TEST(OffsetDialogTest, StepsAnObjectAlongWorldAxesAndCountsBadFieldsAsZero) {
  ObjectGizmo g;
  OffsetDialog dlg(g.e, g.gizmo);
  dlg.open("c", g.box, 100, 100);
  ASSERT_EQ(dlg.fields.size(), 3u);
  EXPECT_EQ(dlg.fields[2].axis, "Z");
  EXPECT_EQ(dlg.fields[0].unit, "mm");
  EXPECT_EQ(dlg.tooltip(), "Move " + g.box->name + " · world axes · Enter to apply");
  EXPECT_FALSE(dlg.apply());  // all zero
  dlg.fields[0].text = "10";
  dlg.fields[1].text = "";
  dlg.fields[2].text = "abc";
  int scenes = 0;
  auto sub = g.e.bus.on(ev::scene, [&] { ++scenes; });
  EXPECT_TRUE(dlg.apply());
  EXPECT_NEAR(g.box->xyz.x, 0.01, 1e-9);
  EXPECT_EQ(g.box->xyz.y, 0);
  EXPECT_EQ(g.box->xyz.z, 0);
  EXPECT_EQ(dlg.fields[0].text, "0");
  EXPECT_EQ(scenes, 1);
  // The object goes away: the next apply closes the dialog.
  dlg.fields[0].text = "5";
  g.e.sceneObjs.remove(*g.box);
  EXPECT_FALSE(dlg.apply());
  EXPECT_FALSE(dlg.shown);
  sub();
  // Kept inside the view: 14 px from the click, 8 px margins, 52 px from the top.
  dlg.open("x", nullptr, 590, 10);
  const DialogPlace at = dlg.place(120, 60, 600, 400);
  EXPECT_EQ(at.x, 600 - 8 - 120);
  EXPECT_EQ(at.y, 52);
}

TEST(OffsetDialogTest, TcpStepsRunAlongTheCurrentToolFrame) {
  TcpGizmo g;
  ASSERT_TRUE(g.setUp());
  g.gizmo.setSpace("tool");
  OffsetDialog dlg(g.e, g.gizmo);
  const M4 T0 = g.rb->tcp();
  dlg.open("rz", nullptr, 10, 10);
  ASSERT_EQ(dlg.fields.size(), 1u);
  EXPECT_EQ(dlg.tooltip(), "Rotate TCP · tool axes · Enter to apply");
  dlg.fields[0].text = "90";
  ASSERT_TRUE(dlg.apply());
  settle(g.e.ctl);
  const M4 want = T0 * M4::rotateZ(kPi / 2);
  const M4 T1 = g.rb->tcp();
  for (int i = 0; i < 16; ++i) EXPECT_NEAR(T1[i], want[i], 2e-4) << i;
  // A move along tool X now runs along the turned X.
  dlg.open("x", nullptr, 10, 10);
  dlg.fields[0].text = "20";
  ASSERT_TRUE(dlg.apply());
  settle(g.e.ctl);
  const V3 moved = M4::getTranslation(g.rb->tcp()) - M4::getTranslation(T1);
  const V3 toolX = M4::transformDirection(T1, {1, 0, 0});
  EXPECT_NEAR(V3::dot(moved, toolX), 0.02, 1e-4);
  EXPECT_NEAR(V3::len(moved), 0.02, 1e-4);
}

}  // namespace
}  // namespace vantor

namespace vantor {
namespace {

TEST(GizmoTcp, ATurnRefusedAtAJointLimitReanchorsSoTurningBackMovesAtOnce) {
  TcpGizmo g;
  ASSERT_TRUE(g.setUp());
  g.gizmo.setSpace("tool");
  ASSERT_TRUE(g.gizmo.place(g.rb->tcp()));
  const M4 T0 = g.rb->tcp();
  const V3 c = M4::getTranslation(T0), n = M4::transformDirection(T0, {0, 0, 1});
  const V3 u = M4::transformDirection(T0, {1, 0, 0}), v = M4::transformDirection(T0, {0, 1, 0});
  const double R = 0.9 * g.gizmo.size;
  // A ray onto the tool's XY plane at angle a about the tool's Z.
  auto rayAt = [&](double a) { return CameraRay{c + n * 0.5 + (u * std::cos(a) + v * std::sin(a)) * R, -n}; };
  ASSERT_TRUE(g.gizmo.begin("rz", rayAt(0)));
  g.e.ctl.servoHold = true;
  double accepted = 0, a = 0;
  for (; a < 8 * kPi; a += 0.05) {
    g.gizmo.move(rayAt(a), false);
    g.e.ctl.update(0.016);
    if (!g.gizmo.readout().why.empty()) break;
    accepted = a;
  }
  ASSERT_LT(a, 8 * kPi) << "never refused";
  const std::string why = g.gizmo.readout().why;
  EXPECT_TRUE(why.ends_with(" at its limit") || why == "needs a different arm configuration") << why;
  EXPECT_NEAR(g.gizmo.readout().box[0].value, accepted * 180 / kPi, 1e-6);
  // Farther on nothing turns; one step back from there turns the tool back by that step at once.
  const M4 held = g.rb->tcp();
  g.gizmo.move(rayAt(a + 0.3), false);
  g.e.ctl.update(0.016);
  EXPECT_EQ(g.rb->tcp(), held);
  g.gizmo.move(rayAt(a + 0.25), false);
  g.e.ctl.update(0.016);
  EXPECT_TRUE(g.gizmo.readout().why.empty());
  EXPECT_NEAR(g.gizmo.readout().box[0].value, (accepted - 0.05) * 180 / kPi, 1e-6);
  const M4 want = T0 * M4::rotateZ(accepted - 0.05);
  for (int i = 0; i < 16; ++i) EXPECT_NEAR(g.rb->tcp()[i], want[i], 1e-4) << i;
  g.gizmo.end();
  g.e.ctl.servoHold = false;
}

}  // namespace
}  // namespace vantor
