// The open station's life around its document: Close, an Open that fails half way, and the robot
// list as the robot library, Remove robot and Set home change it.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/core/bus_events.h"
#include "engine/core/error.h"
#include "station_fixture.h"

namespace vantor {
namespace {

using nlohmann::json;

class StationLife : public test::StationTest {};

// Looks through the toasts still listed for an exact match of text and kind, so other messages
// shown before or after it do not disturb the check.
bool toasted(const Engine& e, const std::string& text, const std::string& kind) {
  const auto& items = e.toast.items();
  return std::any_of(items.begin(), items.end(), [&](const ToastItem& t) { return t.text == text && t.kind == kind; });
}

TEST_F(StationLife, CloseAsksFirstThenLeavesNothingOfTheStationBehind) {
  auto r = rig();
  Engine& e = r->e;
  ok(*r, [&](StationDone d) { e.station.newStation("Cell", builtin(), d); });
  e.sceneObjs.select(&e.sceneObjs.add("box"));
  e.fleet.multiJog = true;
  std::string title;
  int cleared = 0, deselected = 0;
  e.station.shell.title = [&](const std::string& t) { title = t; };
  e.station.shell.cleared = [&] {
    ++cleared;
    // This runs inside the hook: the scene list must still hold the box when the views are told to
    // let go, so that they do not keep hold of objects already removed.
    EXPECT_FALSE(e.sceneObjs.list.empty()) << "the views let go before the objects go";
  };
  // Declared after the rig, so the subscription ends before the engine and its bus are destroyed.
  // It also starts after the box was selected, and so counts what close does.
  ScopedSubscription none(e.bus.on(ev::selectNone, [&] { ++deselected; }));
  std::optional<bool> closed;

  // The answer has to be scripted before close asks. A refusal still calls back, with false, by
  // the time close returns, and must leave the station, its robot and the views untouched.
  r->dialogs.scriptConfirm(false);
  e.station.close([&](bool c) { closed = c; });
  EXPECT_EQ(closed, false);
  ASSERT_EQ(r->dialogs.questions().size(), 1u);
  EXPECT_EQ(r->dialogs.questions()[0].title, "Unsaved changes");
  EXPECT_EQ(r->dialogs.questions()[0].text, "\"Cell\" has unsaved changes. Discard them?");
  EXPECT_TRUE(e.station.open);
  EXPECT_EQ(e.library.entries.size(), 1u);
  EXPECT_EQ(cleared, 0);

  r->dialogs.scriptConfirm(true);
  e.station.close([&](bool c) { closed = c; });
  EXPECT_EQ(closed, true);
  EXPECT_FALSE(e.station.open);
  EXPECT_FALSE(e.station.dirty);
  EXPECT_FALSE(e.station.id);
  EXPECT_EQ(title, "Vantor");
  EXPECT_TRUE(e.library.entries.empty());
  EXPECT_FALSE(e.library.currentKey);
  EXPECT_EQ(e.ctl.rb, nullptr);
  EXPECT_TRUE(e.sceneObjs.list.empty());
  EXPECT_EQ(e.sceneObjs.sel, nullptr);
  // One event and one hook call for the two closes together: the refused one above added nothing.
  EXPECT_EQ(deselected, 1);
  EXPECT_EQ(cleared, 1);
  EXPECT_FALSE(e.fleet.multiJog);

  // Nothing open: nothing to close, nothing asked.
  e.station.close([&](bool c) { closed = c; });
  // closed was true from the call before, so false shows that the callback ran again; the count of
  // questions staying at 2 shows that no dialog was opened.
  EXPECT_EQ(closed, false);
  EXPECT_EQ(r->dialogs.questions().size(), 2u);
}

// A document that passes the check but fails while it is built or put in place leaves the station
// that was open as it was, with its id, name, creation time, description and unsaved changes.
TEST_F(StationLife, AnOpenThatFailsHalfWayBringsThePreviousStationBack) {
  // One way for an open to fail, with the error that load must report and whether the earlier
  // station can be put back afterwards.
  struct Case {
    const char* what;
    const char* doc;
    const char* failingKey;  // switchRobot throws for this key ("*": for every key)
    std::string error;
    bool restored;
  };
  // The document itself is well formed and passes the check, but its URDF text stops after
  // "<robot", so the failure comes when the robot is built.
  const char* brokenFiles =
      R"({"format":"tolvar-station","version":1,"name":"Broken","fileSets":[[{"path":"arm.urdf","text":"<robot"}]],
          "robots":[{"key":"arm","name":"Arm","source":{"kind":"files","set":0,"mainPath":"arm.urdf","args":{}}}]})";
  // Kept in a named string because the cases hold bare pointers into it through c_str().
  const std::string builtinDoc = R"({"format":"tolvar-station","version":1,"name":"Doomed","robots":[{"key":"doomed",
      "name":"Doomed","source":{"kind":"builtin","id":")" + BUILTIN().begin()->id + R"("}}]})";
  // With "doomed" just the new document's robot throws, so the earlier station can be attached
  // again. With "*" that second attempt throws too, and the station ends up closed, while the
  // error reported is still the one shown in the table.
  const std::vector<Case> cases = {
      {"its robots cannot be built", brokenFiles, "", "none of the station's robots could be loaded", true},
      {"it fails while put in place", builtinDoc.c_str(), "doomed", "the robot could not be attached", true},
      {"the previous one fails too", builtinDoc.c_str(), "*", "the robot could not be attached", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto r = rig();
    Engine& e = r->e;
    ok(*r, [&](StationDone d) { e.station.newStation("Kept", builtin(), d); });
    e.station.setDesc("notes");
    // Saving first gives the station an id and a clean state; the box added next makes it dirty
    // again. Both the id and the unsaved change must then survive the failed open.
    ok(*r, [&](StationDone d) { e.station.save(d); });
    e.sceneObjs.add("box");
    ASSERT_TRUE(e.station.dirty);
    const std::string id = *e.station.id;
    const double created = e.station.created;
    const std::string before = e.station.serialize().dump();

    Request w;
    w.args = {{"id", "st_other"}, {"meta", "{}"}, {"data", c.doc}};
    // The document goes in through the host's own command, so load finds it in the store like any
    // other station.
    r->table.run("write_station", w);
    RobotOps& ops = e.robotOps;
    // The wrapper needs its own copy of the original function, as calling ops.switchRobot from
    // inside would call the wrapper again. It is installed after the setup above, which therefore
    // attaches its robot normally.
    auto switchRobot = ops.switchRobot;
    const std::string failing = c.failingKey;
    ops.switchRobot = [switchRobot, failing](const std::string& key, bool keep, std::function<void()> then) {
      if (failing == "*" || key == failing) throw Error("the robot could not be attached");
      switchRobot(key, keep, std::move(then));
    };
    std::string title;
    e.station.shell.title = [&](const std::string& t) { title = t; };
    // The hook was set after the station was made, so title() is called to send it the current
    // title once.
    e.station.title();

    EXPECT_EQ(finish(*r, [&](StationDone d) { e.station.load("st_other", json::object(), d); }), c.error);
    // The flag must be cleared on the failure paths as well, whether or not the old station came
    // back.
    EXPECT_FALSE(e.station.loading);
    if (!c.restored) {
      EXPECT_FALSE(e.station.open);
      EXPECT_EQ(title, "Vantor");
      continue;
    }
    EXPECT_TRUE(e.station.open);
    EXPECT_EQ(e.station.id, id);
    EXPECT_EQ(e.station.name, "Kept");
    EXPECT_EQ(e.station.created, created);
    EXPECT_EQ(e.station.desc, "notes");
    EXPECT_TRUE(e.station.dirty);
    // Comparing the serialized text covers robots, scene and settings at once, including the box
    // that was never saved.
    EXPECT_EQ(e.station.serialize().dump(), before);
    EXPECT_NE(e.ctl.rb, nullptr);
    EXPECT_EQ(title, "Kept * — Vantor");
  }
}

TEST_F(StationLife, RobotsFromTheLibraryAreAddedBesideTheOthersRemovedAndGivenAHome) {
  auto r = rig();
  Engine& e = r->e;
  // Without a catalogue entry the new station starts with no robots.
  ok(*r, [&](StationDone d) { e.station.newStation("Cell", std::nullopt, d); });
  const BuiltinDef& def = *BUILTIN().begin();
  // A built-in robot is found both by its full catalogue id and by the bare id; an unknown one
  // gives an empty result.
  ASSERT_TRUE(e.station.catalogEntry("builtin:" + def.id));
  ASSERT_TRUE(e.station.catalogEntry(def.id));
  EXPECT_FALSE(e.station.catalogEntry("builtin:no_such_robot"));

  const CatalogEntry cat = *e.station.catalogEntry(def.id);
  ok(*r, [&](StationDone d) { e.station.addRobot(cat, d); });
  ok(*r, [&](StationDone d) { e.station.addRobot(cat, d); });
  ASSERT_EQ(e.library.entries.size(), 2u);
  const LibraryEntry* first = &e.library.entries[0];
  LibraryEntry* second = &e.library.entries[1];
  EXPECT_EQ(first->rb->placement.xyz.y, 0) << "the only robot stays where it is";
  // A second robot of the same kind needs its own key and name, so it gets "#2" and " (2)";
  // entries are looked up by key when activated or removed.
  EXPECT_EQ(second->key, "builtin:" + def.id + "#2");
  EXPECT_EQ(second->name, def.name + " (2)");
  // The larger of the two reaches sets the spacing, with 0.5 standing in for an unknown reach and
  // 0.4 as the least. Two robots of unknown reach would stand 1.6 * 0.5 = 0.8 apart along y.
  const double reach = std::max({first->rb->reach.value_or(0.5), second->rb->reach.value_or(0.5), 0.4});
  EXPECT_NEAR(second->rb->placement.xyz.y, 1.6 * reach, 1e-6);
  EXPECT_EQ(e.library.currentKey, second->key);
  EXPECT_TRUE(toasted(e, def.name + " added to the station", "ok"));

  // The imported robot joins the catalogue after the built-in ones.
  ok(*r, [&](StationDone d) { e.station.addRobot(packageRobot(), d); });
  // The pointers are taken again because adding an entry may move the others in memory.
  first = &e.library.entries[0];
  second = &e.library.entries[1];
  EXPECT_EQ(e.station.catalog().back().id, "file:arm_pkg/urdf/arm.urdf:0");
  EXPECT_GT(e.library.entries[2].rb->placement.xyz.y, second->rb->placement.xyz.y);

  CatalogEntry nothing;
  // An entry of kind "files" with neither files nor a main path has nothing to build from; it must
  // report an error and leave the three robots alone.
  nothing.kind = "files";
  nothing.name = "Ghost arm";
  EXPECT_TRUE(finish(*r, [&](StationDone d) { e.station.addRobot(nothing, d); }));
  EXPECT_TRUE(toasted(e, "Could not add the robot: nothing to build for \"Ghost arm\"", "error"));
  EXPECT_EQ(e.library.entries.size(), 3u);

  RobotInstance& rb = *second->rb;
  for (double& q : rb.q) q = 0.2;
  e.station.setHome(*second);
  // The home pose is kept twice, as a list in joint order and in cfg by joint name, and setHome
  // must update both.
  EXPECT_EQ(rb.home, rb.q);
  EXPECT_EQ(rb.cfg.home.at(rb.kin->dofs[0].name), 0.2);
  EXPECT_TRUE(toasted(e, "Home of " + second->name + " set to its current pose", "ok"));

  std::optional<bool> removed;
  const std::string key = e.library.entries[2].key;
  // The third robot is made active first, so that its removal also has to choose a new active one.
  e.station.activate(key);
  r->dialogs.scriptConfirm(false);
  e.station.removeRobot(key, false, [&](bool y) { removed = y; });
  EXPECT_EQ(removed, false);
  EXPECT_EQ(r->dialogs.questions().back().title, "Remove robot");
  EXPECT_EQ(r->dialogs.questions().back().text, "Remove Package arm from the station?");
  r->dialogs.scriptConfirm(true);
  e.station.removeRobot(key, false, [&](bool y) { removed = y; });
  EXPECT_EQ(removed, true);
  EXPECT_EQ(e.library.currentKey, e.library.entries[0].key) << "the first one left becomes active";

  // Passing true skips the question, so no answer is scripted here. Once the last robot is gone
  // the controller must hold no robot.
  e.station.removeRobot(e.library.entries[1].key, true);
  e.station.removeRobot(e.library.entries[0].key, true);
  EXPECT_TRUE(e.library.entries.empty());
  EXPECT_EQ(e.ctl.rb, nullptr);
  EXPECT_TRUE(e.station.dirty);
}

}  // namespace
}  // namespace vantor
