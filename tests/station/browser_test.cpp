// The station tree without widgets: its rows and keys on both tabs, search opening folders and
// giving them back, the picking rules, the robot name rules, drops and how a change keeps the rows
// it did not touch, and what each kind of row's menu offers.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/core/bus_events.h"
#include "engine/core/error.h"
#include "engine/core/scripted_dialogs.h"
#include "engine/scene/object_menu.h"
#include "support/belt_pick.h"
#include "support/ctl_robots.h"

namespace vantor::test {

namespace {

// dialogs is declared before the engine that is given its address, so it is built first and
// destroyed last. Tests queue answers in it, then read back the questions asked.
struct TreeRig {
  ScriptedDialogs dialogs;
  Engine e{EngineSeams{.dialogs = &dialogs}};
  std::string first, second;
  Browser& b = e.browser;

  // Objects are numbered in the order added, so the box is o1, the cylinder o2 and the sphere o3;
  // tests rely on these keys. The first robot is the active one, and both targets are taught on
  // it.
  TreeRig() {
    first = e.app.addRobot(planarArm(), true);
    second = e.app.addRobot(planarArm(), false);
    e.sceneObjs.add("box");
    e.sceneObjs.add("cylinder");
    e.sceneObjs.add("sphere");
    e.program.teach(*e.library.active(), "P1");
    e.program.teach(*e.library.active(), "P2");
    e.paths.create("Path_10");
    e.paths.addMoves({"P1"}, PathDest::inPath("Path_10"));
    e.paths.addMoves({"P2"}, PathDest::inPath("Path_10"));
  }
  // Keys of the rows on screen in order, leaving out those inside closed folders. Compare with
  // all(), which ins() walks.
  std::vector<std::string> shown() {
    std::vector<std::string> out;
    for (const RowPtr& r : b.rows()) out.push_back(r->key);
    return out;
  }
  bool has(const std::string& key) {
    std::vector<std::string> s = shown();
    return std::find(s.begin(), s.end(), key) != s.end();
  }
  // Counts from 0 over all rows of the tab, closed folders included. The kind is tested before
  // n++, so other rows do not count: ins(0) is the move to P1 and ins(1) the move to P2. The
  // reference is to a tree row, so copy what must outlast a change.
  const BrowserRow& ins(int nth) {
    int n = 0;
    for (const RowPtr& r : b.all())
      if (r->kind == "ins" && n++ == nth) return *r;
    throw Error("no instruction row");
  }
};

}  // namespace

TEST(Browser, bothTabsShowEveryKindWithItsKey) {
  TreeRig t;
  for (const std::string& k : std::vector<std::string>{"station", "mech", "robot:" + t.first, "link:" + t.first + "|l1", "rtool:" + t.first, "comp",
                               std::string("comp:o1"), std::string("lwobj:wobj0")})
    EXPECT_TRUE(t.has(k)) << k;
  EXPECT_EQ(t.b.row("rtool:" + t.first)->label, "Tool: Flange");
  // The mark for the active robot has a meaning only with several robots, which is why the rig
  // adds two.
  EXPECT_TRUE(t.b.row("robot:" + t.first)->marked);  // active among several
  t.b.setTab(Browser::pathsTab);
  for (const char* k : {"pt:root", "tool:tool0", "wobj:wobj0", "of:wobj0", "tgt:P1", "tgt:P2", "proc:", "proc:Path_10"})
    EXPECT_TRUE(t.has(k)) << k;
  EXPECT_EQ(t.b.row("of:wobj0")->label, "wobj0_of");
  EXPECT_TRUE(t.b.row("proc:")->bold);
  // The robot that is not active is a closed folder naming how to open it.
  const BrowserRow* other = t.b.row("robot:" + t.second);
  // Checked before the dereference that follows; the row has to exist even though its folder is
  // closed.
  ASSERT_NE(other, nullptr);
  EXPECT_FALSE(t.b.isOpen(*other));
  EXPECT_EQ(t.ins(0).path, "Path_10");
  EXPECT_TRUE(t.has("ins:" + std::to_string(t.ins(1).ln)));
}

TEST(Browser, searchOpensTheWayDownAndClearingRestoresTheFolders) {
  TreeRig t;
  t.b.setTab(Browser::pathsTab);
  // P2 has to be out of sight before the search, or finding it would prove nothing about opening
  // folders.
  t.b.toggle("wobjs");  // the user closed it
  // A copy of the set of open folders, since the search changes the original while it is active.
  const std::set<std::string> before = t.b.open;
  EXPECT_FALSE(t.has("tgt:P2"));
  t.b.setSearch("P2");
  std::vector<std::string> s = t.shown();
  // The target, and the move to it in Path_10, each with the folders down to it.
  const std::string move = "ins:" + std::to_string(t.ins(1).ln);
  // The exact list also shows what is left out: P1, the other move and the main path do not match
  // and must vanish.
  EXPECT_EQ(s, (std::vector<std::string>{"pt:root", "wobjs", "wobj:wobj0", "of:wobj0", "tgt:P2", "procs", "proc:Path_10", move}));
  t.b.setSearch("");
  EXPECT_EQ(t.b.open, before);
  EXPECT_FALSE(t.has("tgt:P2"));
}

TEST(Browser, pickingKeepsToOneKind) {
  TreeRig t;
  t.b.setTab(Browser::pathsTab);
  // Shift from a target to an instruction picks only the instruction.
  t.b.pickKey("tgt:P1");
  // Copied as a string, because the row it comes from may be replaced as the picks change.
  const std::string ins = t.ins(0).key;
  // The two flags are Ctrl, then Shift, so {false, true} extends a range and {true, false} adds a
  // single row.
  t.b.pickKey(ins, {false, true});
  EXPECT_EQ(t.b.multi, std::set<std::string>{ins});
  // Ctrl adds a row of the same kind; of another kind it starts again.
  t.b.pickKey("tgt:P1");
  t.b.pickKey("tgt:P2", {true, false});
  EXPECT_EQ(t.b.multi, (std::set<std::string>{"tgt:P1", "tgt:P2"}));
  t.b.pickKey("proc:Path_10", {true, false});
  EXPECT_EQ(t.b.multi, std::set<std::string>{"proc:Path_10"});
  // Shift picks the range in screen order, skipping the rows of other kinds between.
  t.b.setTab(Browser::layoutTab);
  t.b.pickKey("comp:o1");
  t.b.pickKey("comp:o3", {false, true});
  EXPECT_EQ(t.b.multi, (std::set<std::string>{"comp:o1", "comp:o2", "comp:o3"}));
  // The view highlights them all.
  EXPECT_EQ(t.e.sceneObjs.picked().size(), 3u);
  // A change to the program drops the multi-pick back to the anchor.
  t.e.bus.emit(ev::programText);
  // One row must stay picked; an empty set would lose the user's place.
  EXPECT_EQ(t.b.multi.size(), 1u);
}

// Names are compared as programs would read them: case is ignored, and a dash or underscore counts
// as a space. "Robot-1" and "ROBOT_1" both come down to "robot 1", while "--" has nothing left.
TEST(Browser, robotNamesMustBeToldApartInPrograms) {
  struct Case {
    std::string name;
    std::string error;  // empty: allowed
  } cases[] = {
      {"Robot-1", "There is already a robot called robot 1: robot = \u2026 blocks in programs couldn\u2019t tell them apart"},
      {"ROBOT_1", "There is already a robot called robot 1: robot = \u2026 blocks in programs couldn\u2019t tell them apart"},
      {"--", "A robot\u2019s name needs at least one letter or digit"},
      {"Robot 2", ""},
  };
  for (const Case& c : cases) {
    // The names passed in are those of the other robots. No value means the name is allowed, which
    // value_or() turns into the empty string of the table.
    std::optional<std::string> why = Browser::robotNameProblem({"robot 1"}, c.name);
    EXPECT_EQ(why.value_or(""), c.error) << c.name;
  }
  TreeRig t;
  // Written straight into the entry, past rename(), to set up the clash. The refused rename must
  // throw, and the next one shows that a distinct name still goes through.
  t.e.library.entry(t.second)->name = "robot 1";
  EXPECT_THROW(t.b.rename("robot:" + t.first, "Robot-1"), Error);
  t.b.rename("robot:" + t.first, "Left arm");
  EXPECT_EQ(t.e.library.entry(t.first)->name, "Left arm");
}

TEST(Browser, dropsInsertMovesAndMoveTargetsIntoWorkObjects) {
  TreeRig t;
  t.b.setTab(Browser::pathsTab);
  // A copy, not a reference: the drop below changes the path, and the tree then makes new rows.
  const BrowserRow first = t.ins(0);
  // Dropped on the upper half of the first instruction of Path_10: the move goes before it.
  DropPlace at = t.b.dropPlace({"tgt:P2"}, first.key, 0.2);
  // The number given to dropPlace() is the height within the row, from 0 at the top to 1 at the
  // bottom. 0.2 lands in the upper half and means before; 0.5 on a work object means onto it.
  ASSERT_EQ(at.kind, DropPlace::Kind::before);
  t.b.drop({"tgt:P2"}, at);
  const std::vector<OutlineItem> items = t.e.pathTools.items("Path_10");
  // The path held moves to P1 and P2. Dropping P2 in front adds a move without taking the old one
  // away, so the order is now P2, P1, P2.
  ASSERT_EQ(items.size(), 3u);
  EXPECT_EQ(items[0].tg, std::vector<std::string>{"P2"});
  EXPECT_EQ(items[1].tg, std::vector<std::string>{"P1"});
  // A path can't call itself.
  EXPECT_EQ(t.b.dropPlace({"proc:Path_10"}, t.ins(0).key, 0.8).kind, DropPlace::Kind::none);
  // Targets dropped on a work object move into it.
  t.e.frames.user.push_back(WorkObject{"table"});
  // The work object was pushed straight into the list, so the event has to be sent by hand for the
  // tree to see it.
  t.e.bus.emit(ev::wobj3);
  at = t.b.dropPlace({"tgt:P1"}, "wobj:table", 0.5);
  ASSERT_EQ(at.kind, DropPlace::Kind::onto);
  t.b.drop({"tgt:P1"}, at);
  EXPECT_EQ(t.e.program.target("P1")->wobj, "table");
  // The target's row must follow its data and hang under the new work object's folder.
  EXPECT_EQ(t.b.row("tgt:P1")->parent, "of:table");
}

// Views can hold on to row pointers only if untouched rows stay the same objects, so the test
// compares addresses and not contents.
TEST(Browser, aChangeRebuildsOnlyTheRowsItTouched) {
  TreeRig t;
  t.b.setTab(Browser::pathsTab);
  // Row address by key, taken before the change. The new target has no entry here, which is why
  // the loop at the end skips its key.
  std::map<std::string, const BrowserRow*> before;
  for (const RowPtr& r : t.b.all()) before[r->key] = r.get();
  t.e.program.teach(*t.e.library.active(), "P3");
  t.b.all();
  EXPECT_EQ(t.b.lastRebuilt(), 1u);  // the new target's row
  for (const RowPtr& r : t.b.all())
    if (r->key != "tgt:P3") EXPECT_EQ(before[r->key], r.get()) << r->key;
}

TEST(Browser, deletingPickedComponentsRemovesExactlyThem) {
  TreeRig t;
  // The fourth object, o4. Picking o1, o3 and o4 leaves o2 as a gap, so a deletion working by
  // range or by shifting position would take the wrong one.
  t.e.sceneObjs.add("box");
  t.b.pickKey("comp:o1");
  t.b.pickKey("comp:o3", {true, false});
  t.b.pickKey("comp:o4", {true, false});
  // The menu is asked for on one of the picked rows and has to speak for all three, as the count
  // in its last label shows.
  std::vector<MenuEntry> m = t.b.menu("comp:o3");
  ASSERT_FALSE(m.empty());
  EXPECT_EQ(m.back().label, "Delete 3 components");
  t.b.remove(t.b.pickedKeys());
  ASSERT_EQ(t.e.sceneObjs.list.size(), 1u);
  // Only the cylinder, added second, may remain.
  EXPECT_EQ(t.e.sceneObjs.list.front()->id, 2);
}

TEST(Browser, checkingPickedPathsNamesThemOrWhatStopsThem) {
  TreeRig t;
  t.b.setTab(Browser::pathsTab);
  t.b.pickKey("proc:");
  t.b.pickKey("proc:Path_10", {true, false});
  // Runs the item and leaves the lambda at once, so FAIL() is reached only if no label matched.
  // The menu is built anew on each call and thus sees the current targets.
  auto check = [&] {
    for (const MenuEntry& m : t.b.menu("proc:Path_10"))
      if (m.label == "Check reachability") return m.run();
    FAIL() << "no Check reachability in the menu of the picked paths";
  };
  check();
  EXPECT_EQ(t.e.toast.items().back().text, "main, Path_10 can be run");
  // Moves P2 30 m away, far past any reach of the arm, without sending an event. The second check
  // must work from the targets as they are now, and must name the path and the target.
  for (Target& tg : t.e.program.targets)
    if (tg.name == "P2") tg.pose->xyz = {30, 0, 0};
  check();
  EXPECT_EQ(t.e.toast.items().back().text, "Path_10: P2 out of reach");
}

namespace {

std::vector<std::string> labels(const std::vector<MenuEntry>& m) {
  std::vector<std::string> out;
  for (const MenuEntry& x : m) out.push_back(x.label);
  return out;
}

// Returns a reference into the list passed in. Used directly on a menu() result it lasts to the
// end of that statement, long enough for run() or sub; do not keep it in a variable.
const MenuEntry& item(const std::vector<MenuEntry>& m, const std::string& label) {
  for (const MenuEntry& x : m)
    if (x.label == label) return x;
  throw Error("no menu item " + label);
}

// The first robot holds a suction cup, a second cup stands free, a belt sits in the cell and the
// station has a work object of its own.
struct ToolRig : TreeRig {
  // Borrowed pointers; the engine owns all three objects.
  Tool *held = nullptr, *loose = nullptr;
  SceneObject* belt = nullptr;
  // The grip is set before the cup is attached or spawned, so both count as suction tools when
  // their menus are built. The event lets the tree pick up the work object that was pushed
  // directly into the list.
  ToolRig() {
    held = &e.endEffector.importFile("cup.stl", suctionCupStl());
    held->grip = "vacuum";
    e.looseTools.attach(*held, *e.library.entry(first));
    loose = &e.endEffector.importFile("spare.stl", suctionCupStl());
    loose->grip = "vacuum";
    e.looseTools.spawn(*loose);
    e.frames.user.push_back(WorkObject{"table"});
    e.bus.emit(ev::wobj3);
    belt = &e.sceneObjs.add("conveyor", {.name = "Belt"});
  }
};

}  // namespace

// Compares whole menus, order included, so adding, renaming or moving an item anywhere must be
// matched here. The long lists shared by several rows are built first, then one table covers both
// tabs.
TEST(Browser, eachKindOfRowOffersItsItems) {
  ToolRig t;
  // Adds a call in main, so there is a call row whose menu can be checked.
  t.e.paths.addCall("Path_10", PathDest::toMain());
  // The belt's own items from the view's object menu, then what every scene object has.
  std::vector<std::string> belt;
  for (const MenuEntry& k : objectMenu(*t.belt, t.e))
    if (k.label != DETECTABLE) belt.push_back(k.label);
  if (!t.belt->fixture) belt.push_back("Obstacle (fixed)");
  belt.push_back("Rename");
  belt.push_back(DETECTABLE);
  belt.push_back("Delete");
  // Line numbers depend on the program text, so the key of the call row is looked up instead of
  // written out.
  std::string call;
  for (const OutlineItem& it : t.e.pathTools.items(""))
    if (it.kind == "call") call = "ins:" + std::to_string(it.ln);
  const std::vector<std::string> pathItems{"Open in the program editor", "Move along path", "Insert call in main", "Insert move instruction",
                                           "Insert action instruction", "Insert procedure call", "Modify instruction", "Auto configuration",
                                           "Auto configuration of all paths", "Check reachability", "Path", "Rename", "Rename targets\u2026",
                                           "Delete"};
  // The main path offers the same menu less three items: it cannot be called from itself, renamed
  // or deleted.
  std::vector<std::string> mainItems;
  for (const std::string& l : pathItems)
    if (l != "Insert call in main" && l != "Rename" && l != "Delete") mainItems.push_back(l);
  // Rows on the layout tab can leave the tab out, since it is the default. want is the exact order
  // of labels at the top level; submenus are checked after the loop.
  const struct {
    std::string key;
    std::vector<std::string> want;
    std::string_view tab = Browser::layoutTab;
  } cases[] = {
      {"robot:" + t.first,
       {"Rename", "Visible", "Mechanism joint jog", "Mechanism linear jog", "Go home", "Jump home", "Set current pose as home",
        "Check reachability", "Remove unused targets", "Settings", "Placement\u2026", "Remove from station"}},
      {"rtool:" + t.first, {"Tool and TCP settings", "Detach (leave it in the station)", "Attach to another robot", "Suction"}},
      {"rtool:" + t.second, {"Tool and TCP settings"}},
      {"comp", {"Add solid", "Add curve", "Import tool\u2026"}},
      {"comp:t" + std::to_string(t.loose->id), {"Attach to", "Rename", "Suction", "Delete"}},
      {"comp:o1", {"Obstacle (fixed)", "Rename", DETECTABLE, "Delete"}},
      {SceneObjs::key(*t.belt), belt},
      {"wobj", {"New from 3 points"}},
      {"lwobj:table", {"Rename", "Use as jog frame", "Redefine from 3 points", "Edit"}},
      {"tools", {"Tool and TCP settings"}, Browser::pathsTab},
      {"wobjs",
       {"Teach target here", "New work object from 3 points", "Align orientation\u2026", "Check reachability", "Remove unused targets"},
       Browser::pathsTab},
      {"wobj:table",
       {"Rename", "Set as active work object", "Teach target here", "Align orientation\u2026", "Use as jog frame", "Redefine from 3 points",
        "Edit"},
       Browser::pathsTab},
      {"wobj:wobj0", {"Set as active work object", "Teach target here", "Align orientation\u2026", "Use as jog frame"}, Browser::pathsTab},
      {"tgt:P1",
       {"Move to (joint move)", "Modify position (teach here)", "Add to path", "Align orientation\u2026", "Configurations\u2026",
        "Check reachability", "Rename", "Delete"},
       Browser::pathsTab},
      {"procs",
       {"Create empty path", "Auto generate path\u2026", "Auto configuration of all paths", "Check reachability of all paths",
        "Remove unused targets"},
       Browser::pathsTab},
      {"proc:Path_10", pathItems, Browser::pathsTab},
      {"proc:", mainItems, Browser::pathsTab},
      {"ins:" + std::to_string(t.e.pathTools.items("Path_10").front().ln),
       {"Open in the program editor", "Move to (joint move)", "Locate target", "Modify instruction", "Configurations\u2026",
        "Delete instruction"},
       Browser::pathsTab},
      {call, {"Open in the program editor", "Open Path_10", "Delete instruction"}, Browser::pathsTab},
  };
  for (const auto& c : cases) {
    // The tab is chosen first, because a key is looked up among the rows of the tab on show.
    t.b.setTab(c.tab);
    EXPECT_EQ(labels(t.b.menu(c.key)), c.want) << c.key;
  }
  t.b.setTab(Browser::layoutTab);
  // At most four entries were added by hand above, so more than four proves the object menu gave
  // some. Without this, an empty object menu would go unnoticed, as both sides would shrink
  // together.
  EXPECT_GT(belt.size(), 4u) << "the belt's own items come from the view's object menu";
  EXPECT_EQ(labels(item(t.b.menu("robot:" + t.first), "Settings").sub),
            (std::vector<std::string>{"Structure", "Joints", "Tool and TCP", "Placement"}));
  // The submenu leaves out the robot that holds the tool, so only the second is offered.
  EXPECT_EQ(labels(item(t.b.menu("rtool:" + t.first), "Attach to another robot").sub), std::vector<std::string>{t.e.library.entry(t.second)->name});
  // Picked together: only the first robot holds an imported tool, so detaching lets only that go.
  t.b.pickKey("rtool:" + t.second);
  t.b.pickKey("rtool:" + t.first, {true, false});
  item(t.b.menu("rtool:" + t.first), "Detach (leave them in the station)").run();
  // The spare cup was already loose; with the detached one that makes two.
  EXPECT_EQ(t.e.looseTools.list().size(), 2u);
  t.b.dropMulti();
}

TEST(Browser, menuItemsRunTheirOperations) {
  ToolRig t;
  RobotInstance& rb = *t.e.library.entry(t.first)->rb;
  // Moved away first, so that home and the current joints differ and the item has something to do.
  rb.q[0] += 0.3;
  item(t.b.menu("robot:" + t.first), "Set current pose as home").run();
  EXPECT_EQ(rb.home, rb.q);

  // Choosing the output in the submenu must store its number, 2, on the tool the robot holds.
  item(item(t.b.menu("rtool:" + t.first), "Suction").sub, "While DO 2 is 1").run();
  EXPECT_EQ(t.held->vacDO, 2);
  item(t.b.menu("rtool:" + t.first), "Detach (leave it in the station)").run();
  EXPECT_EQ(t.e.looseTools.list().size(), 2u);

  const std::string secondName = t.e.library.entry(t.second)->name;
  // Attaches the spare cup through a submenu entry labelled with the robot's name. The tool found
  // on the second robot must be that same object.
  item(item(t.b.menu("comp:t" + std::to_string(t.loose->id)), "Attach to").sub, secondName).run();
  EXPECT_EQ(t.e.endEffector.tool(*t.e.library.entry(t.second)->rb), t.loose);

  t.b.setTab(Browser::pathsTab);
  item(t.b.menu("wobj:table"), "Set as active work object").run();
  EXPECT_EQ(t.e.program.tpl.wobj, "table");
  EXPECT_TRUE(t.b.row("wobj:table")->bold);
  // With all folders closed, locating the target has to work on a row that is out of sight. The
  // last instruction in the path is the move to P2.
  t.b.collapseAll();
  item(t.b.menu("ins:" + std::to_string(t.e.pathTools.items("Path_10").back().ln)), "Locate target").run();
  EXPECT_EQ(t.b.cur, "tgt:P2");
  t.b.setTab(Browser::layoutTab);

  SceneObject& box = *t.e.sceneObjs.find(1);
  // The item is a toggle, so the state before is kept and only a change is asked for, whatever the
  // default is.
  const bool seen = detectable(box);
  item(t.b.menu("comp:o1"), DETECTABLE).run();
  EXPECT_NE(detectable(box), seen);
}

TEST(Browser, pathsTabItemsRunTheirOperations) {
  ToolRig t;
  t.b.setTab(Browser::pathsTab);
  // The call puts an instruction into main, outside the path whose moves are about to be changed.
  t.e.paths.addCall("Path_10", PathDest::toMain());
  // A path's zone reaches every move in it and nothing outside it.
  t.b.choose("proc:Path_10", {"Modify instruction", "Zone", "z10"});
  for (const OutlineItem& it : t.e.pathTools.items("Path_10")) EXPECT_EQ(t.e.paths.argOf(it.ln, MoveArg::zone).value_or(""), "z10");
  // The line number stays usable through the edit below, because changing an argument rewrites the
  // line without adding one.
  const int move = t.e.pathTools.items("Path_10").front().ln;
  // The menu shows the speed with its unit, while the program argument holds the bare number,
  // "200".
  t.b.choose("ins:" + std::to_string(move), {"Modify instruction", "Speed", "200 mm/s"});
  EXPECT_EQ(t.e.paths.argOf(move, MoveArg::speed).value_or(""), "200");
  EXPECT_EQ(t.e.pathTools.items("Path_10").back().ln, move + 1) << "the other move keeps its line";

  // Teaching here: the target taken again where the robot is, or a new one in the work object.
  RobotInstance& rb = *t.e.ctl.rb;
  // A copy of the pose, since teaching again overwrites the target in place.
  const Pose before = *t.e.program.target("P1")->pose;
  // Turns the base joint, so that teaching again must give a different position.
  rb.q[0] += 0.3;
  t.b.choose("tgt:P1", {"Modify position (teach here)"});
  EXPECT_NE(t.e.program.target("P1")->pose->xyz, before.xyz);
  const size_t targets = t.e.program.targets.size();
  // Taught from a work object's row, the new target belongs to that work object, not to the active
  // one.
  t.b.choose("wobj:table", {"Teach target here"});
  ASSERT_EQ(t.e.program.targets.size(), targets + 1);
  EXPECT_EQ(t.e.program.targets.back().wobj, "table");

  // Views open through the studio's hook, and are greyed out without one.
  EXPECT_THROW(t.b.choose("tgt:P1", {"Align orientation\u2026"}), Error);
  std::string opened;
  // The hook gets the name of the view and the key of the row it was opened from, joined here so
  // one comparison covers both.
  t.b.openView = [&](const std::string& view, const std::string& arg) { opened = view + " " + arg; };
  t.b.choose("wobj:table", {"Align orientation\u2026"});
  EXPECT_EQ(opened, "align wobj:table");
  // An unknown entry in a submenu must throw rather than be passed over in silence.
  EXPECT_THROW(t.b.choose("tgt:P1", {"Add to path", "Path_99"}), Error);
}

TEST(Browser, layoutItemsAndGroupMenusRunTheirOperations) {
  ToolRig t;
  const size_t objects = t.e.sceneObjs.list.size();
  t.b.choose("comp", {"Add solid", "Cone"});
  ASSERT_EQ(t.e.sceneObjs.list.size(), objects + 1);
  // A new solid becomes the selection, so the user can edit it straight away.
  EXPECT_EQ(t.e.sceneObjs.sel, t.e.sceneObjs.list.back().get());
  EXPECT_EQ(t.e.sceneObjs.sel->type, "cone");
  t.b.choose("comp:o1", {"Obstacle (fixed)"});
  EXPECT_TRUE(t.e.sceneObjs.find(1)->fixed);

  // A closed curve extrudes to the height asked for; the curve itself can't be an obstacle.
  t.b.choose("comp", {"Add curve", "Circle"});
  // The new curve is the last object in the list. Its key is kept, because extruding adds another
  // object behind it.
  const std::string circle = SceneObjs::key(*t.e.sceneObjs.list.back());
  EXPECT_EQ(labels(t.b.menu(circle)), (std::vector<std::string>{"Extrude\u2026", "Rename", "Delete"}));
  // The answer is queued before the item runs, because the dialog is asked during choose(). It is
  // in millimetres, while the object stores metres: 20 becomes 0.02.
  t.dialogs.scriptNumber(20);  // mm
  t.b.choose(circle, {"Extrude\u2026"});
  ASSERT_EQ(t.e.sceneObjs.list.back()->type, "extrude");
  EXPECT_NEAR(t.e.sceneObjs.list.back()->h, 0.02, 1e-9);

  // Work objects deleted together: one question naming the targets they hold, and the jog frame
  // falls back to the world.
  t.e.frames.user.push_back(WorkObject{"fixture"});
  t.e.bus.emit(ev::wobj3);
  // Puts one target into table, so the question below has something to count; fixture stays empty.
  t.e.program.moveToWobj({"P1"}, "table");
  // Makes table the jog frame, so deleting it has to move the jog frame elsewhere.
  t.b.choose("lwobj:table", {"Use as jog frame"});
  t.b.pickKey("lwobj:table");
  t.b.pickKey("lwobj:fixture", {true, false});
  // One queued answer has to be enough for both deletions.
  t.dialogs.scriptConfirm(true);
  t.b.choose("lwobj:fixture", {"Delete 2 work objects"});
  EXPECT_EQ(t.dialogs.questions().back().text,
            "1 target is taught in them. Delete table, fixture anyway? Their targets will be resolved in wobj0.");
  EXPECT_TRUE(t.e.frames.user.empty());
  EXPECT_EQ(t.e.frames.active, "world");

  // Links hidden together; picked again while all are hidden, shown together.
  RobotInstance& rb = *t.e.library.entry(t.first)->rb;
  // Starts from a mixed state, l1 hidden and l2 shown. The item must then hide both; flipping each
  // one separately would show l1 and hide l2.
  rb.hidden.insert("l1");
  const std::string l1 = "link:" + t.first + "|l1", l2 = "link:" + t.first + "|l2";
  t.b.pickKey(l1);
  t.b.pickKey(l2, {true, false});
  t.b.choose(l2, {"Visible"});
  EXPECT_EQ(rb.hidden, (std::set<std::string>{"l1", "l2"}));
  t.b.pickKey(l1);  // the station's change dropped the multi-pick
  t.b.pickKey(l2, {true, false});
  t.b.choose(l2, {"Visible"});
  EXPECT_TRUE(rb.hidden.empty());

  // Both robots removed after one question.
  const std::string names = t.e.library.entry(t.first)->name + ", " + t.e.library.entry(t.second)->name;
  t.b.pickKey("robot:" + t.first);
  t.b.pickKey("robot:" + t.second, {true, false});
  t.dialogs.scriptConfirm(true);
  t.b.choose("robot:" + t.second, {"Remove 2 robots from the station"});
  // The title carries the count and the text the names, in the station's order, although the menu
  // was opened on the second robot.
  EXPECT_EQ(t.dialogs.questions().back().title, "Remove 2 robots");
  EXPECT_EQ(t.dialogs.questions().back().text, "Remove " + names + " from the station?");
  EXPECT_TRUE(t.e.library.entries.empty());
}

}  // namespace vantor::test
