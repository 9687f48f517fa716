// The structure editor's shared operations on the active robot: selection and its bus reactions,
// links added and deleted with their log lines and refusals, and which edits rebuild the robot.
#include <gtest/gtest.h>

#include "engine/app/engine.h"
#include "engine/core/bus_events.h"
#include "engine/core/queue_executor.h"
#include "support/kin_urdf.h"
#include "support/recording_console.h"

namespace vantor {
namespace {

using test::UJoint;

struct Rig {
  QueueExecutor executor;
  test::RecordingConsole console;
  Engine e{{&console, nullptr, &executor, nullptr}};
  int opened = 0;

  Rig() {
    // The offsets stack up along z: with both joints at zero, tool0 sits 0.1 + 0.3 + 0.2 = 0.6
    // above base.
    const std::string text = test::urdfText({UJoint("j1", "revolute", "base", "l1", "0 0 0.1"),
                                             UJoint("j2", "revolute", "l1", "l2", "0 0 0.3", "0 0 0", "0 1 0"),
                                             UJoint("flange", "fixed", "l2", "tool0", "0 0 0.2")});
    RobotConfig cfg;
    cfg.base = "base";
    cfg.tip = "tool0";
    e.app.addRobot(std::make_unique<RobotInstance>(std::make_shared<RobotModel>(URDF::parse(text)), cfg), true);
    // The result is not checked here, which is why each test first asserts that the controller
    // holds a robot.
    executor.runUntil([this] { return e.ctl.rb != nullptr; });
    e.structure.open = [this] { ++opened; };
  }
  RobotInstance& rb() { return *e.library.active(); }
  // Gives an empty string while nothing is logged, since back() on an empty list is undefined.
  std::string lastLog() const { return e.log.items().empty() ? std::string() : e.log.items().back().msg; }
  std::string lastToast() const { return e.toast.items().empty() ? std::string() : e.toast.items().back().text; }
};

TEST(Structure, SelectionFollowsTheViewAndTheBrowser) {
  Rig rig;
  ASSERT_TRUE(rig.e.ctl.rb);
  Structure& s = rig.e.structure;
  // Selecting a joint makes its child link the current one: j2 joins l1 to l2, so cur() is l2.
  s.selectItem("joint", "j2");
  EXPECT_EQ(s.cur(), "l2");
  s.selectItem("joint", "j2");
  EXPECT_EQ(s.cur(), "") << "the selected item again clears the selection";
  rig.e.bus.emit(ev::selectLink, std::string("l1"));
  EXPECT_EQ(s.cur(), "l1");
  rig.e.bus.emit(ev::selectNone);
  EXPECT_EQ(s.cur(), "");

  BrowserRow row;
  row.kind = "link";
  // A link row's key is "link:", the robot's library key, a bar and the link's name.
  row.key = "link:" + *rig.e.library.currentKey + "|l2";
  const std::vector<MenuEntry> menu = rig.e.browser.rowMenu(row);
  ASSERT_EQ(menu.size(), 1u);
  EXPECT_EQ(menu[0].label, "Edit link");
  menu[0].run();
  EXPECT_EQ(s.cur(), "l2");
  // Only the menu entry opened the editor; the selections made earlier in this test did not.
  EXPECT_EQ(rig.opened, 1);
}

TEST(Structure, AddAndDeleteLogRefuseAndSelect) {
  Rig rig;
  ASSERT_TRUE(rig.e.ctl.rb);
  Structure& s = rig.e.structure;
  // The new link is named after its parent, and its joint, not the link itself, becomes the
  // selection.
  EXPECT_EQ(s.addLink("tool0"), "tool0_child1");
  EXPECT_EQ(rig.lastLog(), "Added tool0_child1 under tool0");
  EXPECT_EQ(s.sel, (Sel{"joint", "tool0_child1_joint"}));
  EXPECT_TRUE(rig.rb().kin->linkIndex("tool0_child1") >= 0) << "the kinematics were rebuilt";
  EXPECT_TRUE(rig.rb().spheres.count("tool0_child1"));

  // tool0 is the configured tip, so the deletion is refused with a toast and a false result.
  EXPECT_FALSE(s.deleteLink("tool0"));
  EXPECT_EQ(rig.lastToast(), "This link is the planning tip — change the tip first");
  EXPECT_TRUE(s.deleteLink("tool0_child1"));
  EXPECT_EQ(rig.lastLog(), "Deleted tool0_child1");
  // The selection pointed at the joint that went with the link, so it must be cleared too.
  EXPECT_EQ(s.sel, Sel{});
  EXPECT_FALSE(rig.rb().model->links.contains("tool0_child1"));

  EXPECT_FALSE(s.setJoint("j1", {{"axis", {0, 0, 0}}}));
  EXPECT_EQ(rig.lastToast(), "The axis can’t be zero");
}

TEST(Structure, OnlyGeometryEditsRebuildTheRobot) {
  Rig rig;
  ASSERT_TRUE(rig.e.ctl.rb);
  Structure& s = rig.e.structure;
  // The version goes up with each rebuild, so comparing it tells whether an edit caused one.
  const uint64_t v0 = rig.rb().version;
  ASSERT_TRUE(s.setJoint("j1", {{"effort", 12}, {"damping", 0.5}}));
  EXPECT_EQ(rig.rb().version, v0);
  // The new value is in the model even though no rebuild took place.
  EXPECT_DOUBLE_EQ(rig.rb().model->joints.get("j1")->limit->effort, 12);
  ASSERT_TRUE(s.setLink("l2", {{"mass", 4}}));
  EXPECT_EQ(rig.rb().version, v0);
  ASSERT_TRUE(s.setJoint("j2", {{"xyz", {0, 0, 0.4}}}));
  EXPECT_EQ(rig.rb().version, v0 + 1);
  const M4 tool = rig.rb().fk().L[rig.rb().kin->linkIndex("tool0")];
  // Moving j2 from 0.3 to 0.4 lifts the tool from 0.6 to 0.7, which shows that the kinematics
  // follow the edit.
  EXPECT_NEAR(M4::getTranslation(tool).z, 0.1 + 0.4 + 0.2, 1e-6);
}

}  // namespace
}  // namespace vantor
