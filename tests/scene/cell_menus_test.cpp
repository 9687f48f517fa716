// The cell's menus and option texts: conveyor entries that ask for a new size keep the belt where
// it stands, the signal choices, the suction tool's output, and a part put where tracking waits.
#include <gtest/gtest.h>

#include "engine/app/engine.h"
#include "engine/core/scripted_dialogs.h"
#include "engine/scene/cell_kinds.h"
#include "engine/scene/cell_texts.h"
#include "engine/scene/lib_kinds.h"
#include "engine/scene/object_menu.h"
#include "support/ctl_robots.h"
#include "support/error_text.h"
#include "support/math_expect.h"
#include "support/tool_meshes.h"

namespace vantor::test {
namespace {

// The entry whose label starts with prefix, searched through the submenus.
MenuEntry* entry(std::vector<MenuEntry>& items, const std::string& prefix) {
  for (MenuEntry& i : items) {
    if (i.label.rfind(prefix, 0) == 0) return &i;
    if (MenuEntry* inner = entry(i.sub, prefix)) return inner;
  }
  return nullptr;
}

struct MenuRig {
  ScriptedDialogs dialogs;
  Engine e{EngineSeams{.dialogs = &dialogs}};
  // Runs the entry of a fresh menu of o.
  void choose(SceneObject& o, const std::string& prefix) {
    std::vector<MenuEntry> items = libKind(o.type)->menu(o, e);
    MenuEntry* it = entry(items, prefix);
    ASSERT_TRUE(it) << prefix;
    ASSERT_TRUE(it->run) << prefix;
    it->run();
  }
};

TEST(ConveyorMenu, SizesKeepTheLowestCornerAndCurvesKeepTheirStart) {
  MenuRig r;
  SceneObject& belt = r.e.sceneObjs.add("conveyor", {.xyz = V3{0, 0, 0.375}});
  std::vector<MenuEntry> items = CONVEYOR.menu(belt, r.e);
  EXPECT_EQ(items.front().label, "Conveyor");
  ASSERT_TRUE(entry(items, "Length\xE2\x80\xA6 (2000 mm)"));
  r.dialogs.scriptNumber(1000);
  r.choose(belt, "Length");
  EXPECT_DOUBLE_EQ(belt.cv->len, 1.0);
  EXPECT_TRUE(v3Near(belt.xyz, {-0.5, 0, 0.375}, 1e-6));  // the end at x = -1 stays
  r.dialogs.scriptNumber(1500);
  r.choose(belt, "Belt height");
  EXPECT_TRUE(v3Near(belt.xyz, {-0.5, 0, 0.75}, 1e-6));  // it grows up from the floor

  r.choose(belt, "Sets DI 4");
  EXPECT_EQ(belt.cv->di, 4);
  r.choose(belt, "DO 3");
  EXPECT_EQ(belt.cv->run, "do");
  EXPECT_EQ(belt.cv->doOut, 3);
  r.choose(belt, "By hand");
  r.choose(belt, "Start the belt");
  EXPECT_TRUE(belt.cv->on);

  SceneObject& curve = r.e.sceneObjs.add("conveyor", {.xyz = V3{3, 3, 0.375}, .props = {{"cv", {{"kind", "curved"}}}}});
  EXPECT_EQ(CONVEYOR.menu(curve, r.e).front().label, "Curved conveyor");
  const V3 start = M4::getTranslation(beltPose(curve, 0, 0));
  r.dialogs.scriptNumber(1200);
  r.choose(curve, "Radius");
  r.dialogs.scriptNumber(180);
  r.choose(curve, "Angle");
  EXPECT_TRUE(v3Near(M4::getTranslation(beltPose(curve, 0, 0)), start, 1e-6));
  r.dialogs.scriptNumber(3000);
  r.choose(curve, "Width");
  EXPECT_GE(curve.cv->radius, 1.55 - 1e-9);  // the radius grows with the width

  // Only parts can be added; with none there is a line saying why.
  std::vector<MenuEntry> bare = CONVEYOR.menu(curve, r.e);
  ASSERT_EQ(entry(bare, "Add object")->sub.size(), 1u);
  EXPECT_TRUE(entry(bare, "Add object")->sub.front().disabled);
}

TEST(CellTexts, SensorAndBeltStates) {
  SceneObject s = newSceneObject("sensor", 1);
  s.sv->di = 5;
  EXPECT_EQ(sensorNowText(s), "Empty \xC2\xB7 DI 5 = 0 \xC2\xB7 counted 0");
  s.sv->on = true;
  s.sv->n = 3;
  EXPECT_EQ(sensorNowText(s), "Something inside \xC2\xB7 DI 5 = 1 \xC2\xB7 counted 3");
  s.sv->count = false;
  EXPECT_EQ(sensorNowText(s), "Something inside \xC2\xB7 DI 5 = 1");
  SceneObject c = newSceneObject("conveyor", 2);
  c.cv->v = 0.1234;
  EXPECT_EQ(beltNowText(c, true), "123 mm/s");
  EXPECT_EQ(beltNowText(c, false), "123 mm/s \xC2\xB7 stopped");
  EXPECT_EQ(trackingText("cnv1", false), "cnv1 \xC2\xB7 waiting at the start window");
  EXPECT_EQ(endSensorText(-1), "None");
}

TEST(SuctionMenu, TheCupFollowsTheChosenOutput) {
  MenuRig r;
  r.e.app.addRobot(loadMx58(), true);
  RobotInstance& rb = *r.e.library.active();
  std::vector<float> cup;
  addTube(cup, {0, 0, 0}, {0, 0, 100}, 4);
  Tool& t = r.e.endEffector.importFile("cup.stl", binaryStl(cup));
  t.grip = "vacuum";
  r.e.endEffector.set(rb, "tool:" + std::to_string(t.id));
  std::vector<MenuEntry> items = suctionMenu(r.e, t);
  ASSERT_EQ(items.size(), 8u);
  EXPECT_TRUE(items[0].checked);
  items[3].run();
  EXPECT_EQ(t.vacDO, 3);
  EXPECT_EQ(r.e.toast.items().back().text, "cup: suction is on while DO 3 is 1");
  r.e.io.setDO(3, 1);
  r.e.sceneObjs.update(0.01);
  EXPECT_TRUE(rb.vac);
  r.e.io.setDO(3, 0);
  r.e.sceneObjs.update(0.01);
  EXPECT_FALSE(rb.vac);
  // The gripper command now drives that output.
  r.e.ctl.gripper(GripCmd::close);
  EXPECT_EQ(r.e.io.dout[3], 1);
  suctionMenu(r.e, t)[0].run();
  EXPECT_FALSE(t.vacDO);
  EXPECT_EQ(r.e.toast.items().back().text, "cup: suction follows gripper open / close");
}

TEST(StartWindow, APartPutThereIsWhereTrackingConnects) {
  MenuRig r;
  SceneObject& belt = r.e.sceneObjs.add("conveyor", {.xyz = V3{0, 0, 0.375}});
  EXPECT_EQ(errorText([&] { r.e.cell.putAtStartWindow(belt); }), "Choose the part to feed first");
  SceneObject& part = r.e.sceneObjs.add("box", {.name = "Part", .xyz = V3{0, 3, 0.025}, .rpy = V3{0, 0, 0.3}});
  r.e.cell.feedPart(belt, part);
  r.e.tracking.enable(belt);
  SceneObject& taught = r.e.cell.putAtStartWindow(belt);
  const M4 W = *r.e.frames.wobj("cnv1");
  EXPECT_TRUE(v3Near(taught.xyz, M4::getTranslation(W) + V3{0, 0, 0.025}, 1e-6));
  EXPECT_TRUE(r.e.tracking.wait("cnv1"));
  EXPECT_TRUE(taught.trk);
}

// Every object the sensors can see offers the switch after its kind's own entries; the stored
// flag overrides the default either way, and the sensor then follows it.
TEST(ObjectMenu, DetectableBySensorsSwitchesWhatTheSensorSees) {
  MenuRig r;
  SceneObject& belt = r.e.sceneObjs.add("conveyor", {.name = "Belt"});
  std::vector<MenuEntry> menu = objectMenu(belt, r.e);
  EXPECT_EQ(menu.front().label, "Conveyor");
  EXPECT_EQ(menu.back().label, DETECTABLE);
  EXPECT_EQ(menu.back().desc, DETECTABLE_DESC);
  EXPECT_FALSE(menu.back().checked);  // an obstacle is not seen unless switched on

  SceneObject& gate = r.e.sceneObjs.add("sensor", {.name = "Gate", .xyz = V3{2, 0, 0.1}});
  SceneObject& part = r.e.sceneObjs.add("box", {.name = "Part", .xyz = V3{2, 0, 0.1}});
  for (const MenuEntry& m : objectMenu(gate, r.e)) EXPECT_NE(m.label, DETECTABLE);
  std::vector<MenuEntry> partMenu = objectMenu(part, r.e);
  ASSERT_EQ(partMenu.size(), 1u);  // a plain solid has no kind entries
  EXPECT_TRUE(partMenu[0].checkable && partMenu[0].checked);
  r.e.cell.update(0.01);
  EXPECT_TRUE(gate.sv->on);
  partMenu[0].run();
  EXPECT_EQ(part.detectable, std::optional<bool>(false));
  r.e.cell.update(0.01);
  EXPECT_FALSE(gate.sv->on);
  EXPECT_FALSE(objectMenu(part, r.e)[0].checked);
  objectMenu(part, r.e)[0].run();
  r.e.cell.update(0.01);
  EXPECT_TRUE(gate.sv->on);
}

}  // namespace
}  // namespace vantor::test
