// Selection clicks, Jog TCP clicks, the right-click target, hover pacing and the Delete and Esc
// keys of the view, with the built-in MX58 where a robot is needed.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/bus_events.h"
#include "engine/scene/scene_objects.h"
#include "support/ctl_robots.h"
#include "support/view_rig.h"

namespace vantor {
namespace {

using test::key;
using test::pe;

// The MX58 active, seen from the front, with a box on the floor beside it.
struct Station : test::ViewRig {
  RobotInstance* rb = nullptr;
  SceneObject* box = nullptr;
  std::vector<std::string> events;
  std::vector<ScopedSubscription> subs;

  bool setUp() {
    auto robot = test::loadMx58();
    if (!robot) return false;
    e.app.addRobot(std::move(robot), true);
    rb = e.library.active();
    AddOptions at;
    at.xyz = V3{0.5, -0.5, 0.1};
    at.size = V3{0.2, 0.2, 0.2};
    box = &e.sceneObjs.add("box", at);
    look(-0.6, 0.4, 2.5, {0.2, -0.2, 0.4});
    for (auto name : {ev::selectObject, ev::selectNone, ev::selectLink})
      subs.emplace_back(e.bus.on(name, [this, n = std::string(name)](const BusArgs& a) {
        events.push_back(n + (a.find<std::string>(0) ? " " + a.get<std::string>(0) : ""));
      }));
    return true;
  }
  void click(const ScreenPoint& p, bool ctrl = false) {
    PointerEvent ev = pe(p.x, p.y);
    ev.mods.ctrl = ctrl;
    input.press(ev);
    input.release(ev);
  }
  ScreenPoint at(const V3& p) const { return cam.project(p); }
};

TEST(InputSelect, ClicksSelectTheObjectALinkOrNothing) {
  Station s;
  ASSERT_TRUE(s.setUp());
  s.click(s.at(s.box->xyz));
  EXPECT_EQ(s.e.sceneObjs.sel, s.box);
  EXPECT_EQ(s.events.back(), "select:object");
  // On the robot's base: the object selection goes, the base link is selected.
  s.click(s.at({0, 0, 0.05}));
  EXPECT_EQ(s.e.sceneObjs.sel, nullptr);
  ASSERT_FALSE(s.events.empty());
  EXPECT_EQ(s.events.back().rfind("select:link ", 0), 0u) << s.events.back();
  // Empty sky: nothing.
  s.click({5, 5});
  EXPECT_EQ(s.events.back(), "select:none");
  // Ctrl-click toggles the object in and out.
  s.click(s.at(s.box->xyz), true);
  EXPECT_EQ(s.e.sceneObjs.sel, s.box);
  s.click(s.at(s.box->xyz), true);
  EXPECT_EQ(s.e.sceneObjs.sel, nullptr);
}

// The clicked point: a click on the floor or an object takes the point on its surface, a click on
// the robot leaves it, and a click within 9 px of its "+" removes it.
TEST(InputSelect, ClicksTakeTheClickedPointOnTheSurfaces) {
  Station s;
  ASSERT_TRUE(s.setUp()) << "the MX58 meshes are not there";
  EXPECT_FALSE(s.input.clicked);
  // Each take and each removal is told at once (the status bar shows it), a robot click is not.
  int told = 0;
  s.input.seams.picked = [&told] { ++told; };
  const V3 floor{0.6, 0.4, 0};
  s.click(s.at(floor));
  ASSERT_TRUE(s.input.clicked);
  EXPECT_EQ(told, 1);
  EXPECT_LT(V3::dist(*s.input.clicked, floor), 1e-3);
  // The box's top face at its centre.
  s.click(s.at(s.box->xyz + V3{0, 0, 0.1}));
  ASSERT_TRUE(s.input.clicked);
  EXPECT_NEAR(s.input.clicked->z, 0.2, 1e-3);
  const V3 onBox = *s.input.clicked;
  s.click(s.at({0, 0, 0.05}));
  ASSERT_TRUE(s.input.clicked) << "a click on the robot leaves the point";
  EXPECT_LT(V3::dist(*s.input.clicked, onBox), 1e-9);
  EXPECT_EQ(told, 2);
  const ScreenPoint plus = s.at(onBox);
  s.click({plus.x + 6, plus.y - 6});
  EXPECT_FALSE(s.input.clicked);
  EXPECT_EQ(told, 3);
}

// While a work object takes its three points, clicks set them one after another instead of
// selecting, the pointer shows the point it would take, and Esc stops picking.
TEST(InputSelect, ThreePointPickingTakesTheClicks) {
  Station s;
  ASSERT_TRUE(s.setUp()) << "the MX58 meshes are not there";
  s.e.wobj3.start(std::nullopt);
  EXPECT_EQ(s.input.cursor(), "crosshair");
  const ScreenPoint box = s.at(s.box->xyz + V3{0, 0, 0.1});
  s.input.hover(box.x, box.y, 1000);
  ASSERT_TRUE(s.input.hoverPoint);
  EXPECT_NEAR(s.input.hoverPoint->z, 0.2, 1e-3);
  s.events.clear();
  s.click(box);
  s.click(s.at({0.6, 0.4, 0}));
  EXPECT_TRUE(s.events.empty()) << "nothing was selected";
  EXPECT_FALSE(s.input.clicked);
  ASSERT_TRUE(s.e.wobj3.pts[0] && s.e.wobj3.pts[1]);
  EXPECT_NEAR(s.e.wobj3.pts[0]->z, 0.2, 1e-3);
  EXPECT_EQ(s.e.wobj3.picking, 2);
  EXPECT_TRUE(s.input.key(key("Escape")));
  EXPECT_FALSE(s.e.wobj3.picking);
  s.click(s.at({0.6, -0.4, 0}));
  EXPECT_FALSE(s.e.wobj3.pts[2]);
  EXPECT_FALSE(s.events.empty()) << "clicks select again";
}

TEST(InputSelect, JogTcpClickNearTheTcpShowsTheGizmoThere) {
  Station s;
  ASSERT_TRUE(s.setUp());
  s.gizmo.setFreehand("tcp");
  ASSERT_EQ(s.e.toast.items().back().text, "Jog TCP: click a robot to show the gizmo at its TCP");
  EXPECT_FALSE(s.gizmo.place(s.rb->tcp()));
  // Within 40 px of the TCP on screen, even beside the arm.
  const ScreenPoint tcp = s.at(M4::getTranslation(s.rb->tcp()));
  s.click({tcp.x + 30, tcp.y - 20});
  EXPECT_TRUE(s.gizmo.tcpOn);
  EXPECT_TRUE(s.gizmo.place(s.rb->tcp()));
  EXPECT_TRUE(s.events.empty());  // the click ended there
  s.click({5, 5});
  EXPECT_FALSE(s.gizmo.tcpOn);
}

TEST(InputSelect, RightClickNamesWhatIsUnderThePointer) {
  Station s;
  ASSERT_TRUE(s.setUp());
  std::vector<MenuTarget> opened;
  s.input.seams.openMenu = [&](const MenuTarget& t) { opened.push_back(t); };
  auto right = [&](const ScreenPoint& p, double slip) {
    s.input.press(pe(p.x, p.y, PointerButton::right));
    s.input.move(pe(p.x + slip, p.y, PointerButton::right));
    s.input.release(pe(p.x + slip, p.y, PointerButton::right));
  };
  right(s.at(s.box->xyz), 2);
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(opened[0].obj, s.box);
  right(s.at({0, 0, 0.05}), 0);
  ASSERT_EQ(opened.size(), 2u);
  EXPECT_EQ(opened[1].obj, nullptr);
  EXPECT_FALSE(opened[1].link.empty());
  right(s.at(s.box->xyz), 8);  // a pan, no menu
  EXPECT_EQ(opened.size(), 2u);
}

TEST(InputHover, AtMostOneGizmoTestPer60Ms) {
  Station s;
  ASSERT_TRUE(s.setUp());
  s.gizmo.setFreehand("tcp");
  s.gizmo.tcpOn = true;
  ASSERT_TRUE(s.gizmo.place(s.rb->tcp()));
  const V3 c = M4::getTranslation(s.rb->tcp());
  const ScreenPoint on = s.at(c), off{5, 5};
  s.input.hover(on.x, on.y, 1000);
  EXPECT_EQ(s.gizmo.hover, "c");
  s.input.hover(off.x, off.y, 1059);
  EXPECT_EQ(s.gizmo.hover, "c");  // too soon: not tested again
  s.input.hover(off.x, off.y, 1060);
  EXPECT_EQ(s.gizmo.hover, "");
  EXPECT_EQ(s.input.cursor(), "");
}

TEST(InputKeys, DeleteAsksForOneObjectAndRemovesSeveralPickedAtOnce) {
  test::ViewRig rig;
  SceneObjs& objs = rig.e.sceneObjs;
  SceneObject& a = objs.add("box");
  objs.select(&a);
  rig.dialogs.scriptConfirm(false);
  EXPECT_TRUE(rig.input.key(key("Delete")));
  ASSERT_EQ(rig.dialogs.questions().size(), 1u);
  EXPECT_EQ(rig.dialogs.questions()[0].title, "Delete object");
  EXPECT_EQ(rig.dialogs.questions()[0].text, "Delete " + a.name + "?");
  EXPECT_EQ(objs.list.size(), 1u);
  rig.dialogs.scriptConfirm(true);
  EXPECT_TRUE(rig.input.key(key("Backspace")));
  EXPECT_TRUE(objs.list.empty());

  SceneObject& b = objs.add("box");
  SceneObject& c = objs.add("sphere");
  SceneObject& d = objs.add("cone");
  objs.select(&b);
  objs.treePicked = [&] { return std::vector<std::string>{SceneObjs::key(b), SceneObjs::key(c), SceneObjs::key(d)}; };
  EXPECT_TRUE(rig.input.key(key("Delete")));
  EXPECT_TRUE(objs.list.empty());
  EXPECT_EQ(rig.dialogs.questions().size(), 2u);  // no question for several
}

TEST(InputKeys, EscapeStopsARunningMotion) {
  Station s;
  ASSERT_TRUE(s.setUp());
  JogSpec spec;
  spec.joint = 0;
  ASSERT_TRUE(s.e.ctl.jog(spec));
  s.e.ctl.update(0.016);
  ASSERT_TRUE(s.e.ctl.busy());
  EXPECT_TRUE(s.input.key(key("Escape")));
  EXPECT_EQ(s.e.ctl.motion->kind, "stop");
  EXPECT_FALSE(s.input.key(key("Escape")));
}

}  // namespace
}  // namespace vantor
