/*
 * Builds the station tree's menus for robots, links, tools, components and work objects as lists
 * of labels with actions. An action runs later than the menu is built, so those acting on a robot,
 * tool or scene object capture a key, name or id and look the object up again when clicked. Robot
 * actions that depend on the active controller go through onRobot(), which asks for a robot switch
 * first when another one is current. The end of the code holds the shared steps behind target
 * entries: finding the target of an instruction and moving to it.
 */
#include <algorithm>
#include <cctype>

#include "engine/core/bus_events.h"
#include "engine/core/dialogs.h"
#include "engine/motion/planner.h"
#include "engine/program/target_pose.h"
#include "engine/scene/cell_texts.h"
#include "engine/scene/curve_editor.h"
#include "engine/scene/extrude.h"
#include "engine/scene/placement.h"
#include "engine/scene/object_menu.h"
#include "engine/station/browser.h"
#include "engine/station/station_context.h"

namespace vantor {

// Runs go for the given robot. If another robot is current, or none is, go is handed to
// switchRobot as its callback; otherwise it runs at once. Both routes pass through
// paths.guarded(), so callers need not wrap their action again.
void Browser::onRobot(const std::string& entry, std::function<void()> go) {
  auto guarded = [this, go] { e_.paths.guarded(go); };
  if (e_.library.currentKey != entry && e_.robotOps.switchRobot)
    e_.robotOps.switchRobot(entry, true, guarded);
  else
    guarded();
}

// Makes up a row that stands for a settings page and hands it to openRow. Entry "r1" with page
// "Joints" gives the key "page:r1|Joints". Without an openRow callback nothing happens.
void Browser::openPage(const std::string& entry, const std::string& page) {
  BrowserRow r;
  r.key = "page:" + entry + "|" + page;
  r.kind = "page";
  r.label = page;
  if (openRow) openRow(r);
}

// An unknown entry, or one with no rb, gets an empty list. robotMenu() relies on that to disable
// Settings and to leave out Placement.
std::vector<std::string> Browser::settingsPages(const std::string& entry) const {
  const LibraryEntry* en = e_.library.entry(entry);
  if (!en || !en->rb) return {};
  std::vector<std::string> out{"Structure", "Joints", "Tool and TCP", "Placement"};
  if (en->rb->cfg.gripper) out.push_back("Gripper");
  return out;
}

std::vector<MenuEntry> Browser::robotMenu(const std::string& entry) {
  std::vector<MenuEntry> out;
  out.push_back({"Visible", [this, entry] {
                   if (LibraryEntry* en = e_.library.entry(entry)) en->hidden = !en->hidden;
                   e_.station.markDirty();
                   e_.bus.emit(ev::station);
                 }});
  for (const char* jog : {"joint", "linear"}) {
    MenuEntry m = viewItem(std::string("Mechanism ") + jog + " jog", std::string("jog-") + jog, entry);
    // The action made by viewItem() is wrapped so that the jog view goes through onRobot() too.
    // The capture copies the old m.run before the assignment replaces it; capturing m itself by
    // reference would dangle after the loop step.
    m.run = [this, entry, run = m.run] { onRobot(entry, run); };
    out.push_back(std::move(m));
  }
  out.push_back({"Go home", [this, entry] {
                   onRobot(entry, [this] {
                     // Tested inside the action, because which robot is active is settled only
                     // after onRobot() has done its part.
                     if (!e_.ctl.rb) return;
                     SegOptions opt;
                     opt.speed = 0.5;
                     opt.label = "home";
                     moveJ(e_.ctl, e_.ctl.rb->home, opt);
                   });
                 }});
  out.push_back({"Jump home", [this, entry] { onRobot(entry, [this] { e_.pathTools.jumpHome(); }); }});
  out.push_back({"Set current pose as home", [this, entry] {
                   if (LibraryEntry* en = e_.library.entry(entry)) e_.station.setHome(*en);
                 }});
  out.push_back({"Check reachability", [this, entry] {
                   onRobot(entry, [this] {
                     std::vector<std::string> names;
                     for (const Target& t : e_.program.targets) names.push_back(t.name);
                     const LibraryEntry* en = e_.library.currentKey ? e_.library.entry(*e_.library.currentKey) : nullptr;
                     e_.pathTools.checkTargets(names, en ? en->name : "Targets");
                   });
                 }});
  out.push_back({"Remove unused targets", [this, entry] { onRobot(entry, [this] { e_.pathTools.removeUnused(); }); }});
  const std::vector<std::string> pages = settingsPages(entry);
  MenuEntry settings{"Settings"};
  for (const std::string& p : pages) settings.sub.push_back({p, [this, entry, p] { openPage(entry, p); }});
  // The submenu needs both pages to list and an openRow callback to show them, so it is greyed out
  // if either is absent.
  settings.disabled = pages.empty() || !openRow;
  out.push_back(std::move(settings));
  if (!pages.empty()) out.push_back({"Placement\u2026", [this, entry] { openPage(entry, "Placement"); }});
  out.push_back({"Remove from station", [this, entry] { e_.station.removeRobot(entry, false); }});
  return out;
}

// Splits the row key after its first colon and then at the first bar: "x:r1|arm" gives entry "r1"
// and link "arm". A key without a bar names no link and gets an empty menu. The edit event goes
// out inside onRobot(), so the link's robot is dealt with first.
std::vector<MenuEntry> Browser::linkMenu(const BrowserRow& r) {
  const std::string id = r.key.substr(r.key.find(':') + 1);
  const size_t bar = id.find('|');
  if (bar == std::string::npos) return {};
  const std::string entry = id.substr(0, bar), link = id.substr(bar + 1);
  return {{"Edit link", [this, entry, link] {
             onRobot(entry, [this, link] { e_.bus.emit(ev::editLink, link); });
           }}};
}

// Lists the robots a tool can be moved to, leaving out the one whose key is except. The actions
// keep the tool's id and the robot's key instead of references, and attach only if both are still
// found when clicked.
std::vector<MenuEntry> Browser::attachMenu(Tool& t, const std::string& except) {
  std::vector<MenuEntry> out;
  const int id = t.id;
  for (const LibraryEntry& en : e_.library.entries) {
    if (en.key == except) continue;
    out.push_back({en.name, [this, id, key = en.key] {
                     Tool* tool = e_.endEffector.find(id);
                     LibraryEntry* to = e_.library.entry(key);
                     if (tool && to) e_.looseTools.attach(*tool, *to);
                   }});
  }
  return out;
}

void Browser::suctionItem(Tool& t, std::vector<MenuEntry>& out) {
  if (t.grip == "vacuum") out.push_back({"Suction", {}, suctionMenu(e_, t)});
}

// A robot without a tool gets just the settings entry, since detach, attach and suction all need
// one.
std::vector<MenuEntry> Browser::robotToolMenu(const std::string& entry) {
  std::vector<MenuEntry> out;
  out.push_back({"Tool and TCP settings", [this, entry] { openPage(entry, "Tool and TCP"); }});
  LibraryEntry* en = e_.library.entry(entry);
  Tool* t = en && en->rb ? e_.endEffector.tool(*en->rb) : nullptr;
  if (!t) return out;
  out.push_back({"Detach (leave it in the station)", [this, entry] {
                   if (LibraryEntry* from = e_.library.entry(entry)) e_.looseTools.detach(*from);
                 }});
  MenuEntry attach{"Attach to another robot", {}, attachMenu(*t, entry)};
  // If this is the only robot in the library, attachMenu() skips it and returns nothing, so the
  // entry is shown but greyed out.
  attach.disabled = attach.sub.empty();
  out.push_back(std::move(attach));
  suctionItem(*t, out);
  return out;
}

std::vector<MenuEntry> Browser::compsMenu() {
  MenuEntry solids{"Add solid"};
  for (const char* type : {"box", "cylinder", "sphere", "cone", "pyramid"}) {
    std::string title = type;
    title[0] = static_cast<char>(std::toupper(title[0]));
    // The title is a capitalised copy, "Box" for "box", while add() receives the lower-case type.
    // The pointer can be kept in the stored action because it refers to a string literal, which
    // lives as long as the program.
    solids.sub.push_back({title, [this, type] { e_.sceneObjs.select(&e_.sceneObjs.add(type)); }});
  }
  solids.sub.push_back({"Curved fixture", [this] { e_.sceneObjs.addFixture(); }});
  MenuEntry curves{"Add curve"};
  for (std::string_view kind : curveKinds())
    curves.sub.push_back({curveTitle(kind), [this, kind = std::string(kind)] {
                            SceneObjs& s = e_.sceneObjs;
                            SceneObject& o = s.add(Model::addCurve(kind, s.takeId(), s.sel, e_.ctl.rb));
                            s.select(&o);
                          }});
  return {std::move(solids), std::move(curves), {"Import tool\u2026", [this] { e_.looseTools.importTool(); }}};
}

// The answer arrives in a callback, so the curve is held by id and looked up again. A cancelled
// dialog, a deleted curve or an extrusion that yields nothing ends without adding an object. The
// height is shown in the display unit through lin() and brought back through linIn() before it is
// used.
void Browser::extrudeAsked(int id) {
  NumberRequest q;
  q.title = std::string(CurveEdit::EXTRUDE);
  q.message = std::string(CurveEdit::HEIGHT);
  q.value = e_.units.lin(CurveEdit::OPTION_HEIGHT);
  q.dp = e_.units.linDp();
  q.unit = std::string(e_.units.linU());
  e_.dialogs.askNumber(q, [this, id](std::optional<double> v) {
    SceneObject* c = e_.sceneObjs.find(id);
    if (!v || !c) return;
    const double h = CurveEdit::extrudeHeight(e_.units.linIn(*v), false);
    std::optional<SceneObject> made = Model::extrude(*c, h, false, e_.sceneObjs.takeId());
    if (!made) return;
    // The text is built from the curve before add() changes the scene's objects, so c is not read
    // after that change.
    const std::string toast = CurveEdit::extrudedToast(e_.units, *c, h);
    e_.sceneObjs.select(&e_.sceneObjs.add(std::move(*made)));
    e_.toast.show(toast, "ok");
  });
}

// The key resolves to a tool or a scene object, and each has its own entry order. If compOf()
// finds neither, the menu stays empty.
std::vector<MenuEntry> Browser::compMenu(const std::string& key) {
  std::vector<MenuEntry> out;
  Comp c = compOf(key);
  MenuEntry rename{"Rename"};  // in place in the studio; headless callers use rename()
  if (c.tool) {
    MenuEntry attach{"Attach to", {}, attachMenu(*c.tool, {})};
    attach.disabled = attach.sub.empty();
    out.push_back(std::move(attach));
    out.push_back(std::move(rename));
    suctionItem(*c.tool, out);
  }
  if (c.obj) {
    SceneObject& o = *c.obj;
    // The very menu the 3D view shows for the object: its kind's entries, then the sensor switch.
    std::vector<MenuEntry> own = objectMenu(o, e_);
    // Cuts the object's menu in two at the DETECTABLE entry, so that obstacle, extrude and rename
    // can go between the parts. Entries A, DETECTABLE, B leave A in own and put DETECTABLE, B in
    // sensor. The tail must be moved out before the erase. If the label is absent, seen is end(),
    // sensor is empty and nothing is erased.
    auto seen = std::find_if(own.begin(), own.end(), [](const MenuEntry& m) { return m.label == DETECTABLE; });
    std::vector<MenuEntry> sensor(std::make_move_iterator(seen), std::make_move_iterator(own.end()));
    own.erase(seen, own.end());
    for (MenuEntry& m : own) out.push_back(std::move(m));
    // Curves and fixtures get no obstacle switch. For the rest, the tick shows the state when the
    // menu was built, while the click flips the state found at that time.
    if (o.type != "curve" && !o.fixture) {
      MenuEntry fixed{"Obstacle (fixed)", [this, id = o.id] {
                        if (SceneObject* x = e_.sceneObjs.find(id)) x->fixed = !x->fixed;
                        e_.station.markDirty();
                        e_.bus.emit(ev::scene);
                      }};
      fixed.checkable = true;
      fixed.checked = o.fixed;
      out.push_back(std::move(fixed));
    }
    if (o.curve && isClosed(*o.curve)) out.push_back({"Extrude\u2026", [this, id = o.id] { extrudeAsked(id); }});
    out.push_back(std::move(rename));
    for (MenuEntry& m : sensor) out.push_back(std::move(m));
  }
  return out;
}

// Rows of kind "wobj" also get the entries for teaching and aligning; rows of other kinds get the
// jog frame and editing ones. The name "wobj0" stands for the world frame, which can be neither
// redefined nor edited. A dimmed row has no menu.
std::vector<MenuEntry> Browser::wobjMenu(const BrowserRow& r) {
  std::vector<MenuEntry> out;
  const bool paths = r.kind == "wobj";
  const std::string name = r.key.substr(r.key.find(':') + 1);
  const bool world = name == "wobj0";
  if (r.dim) return out;
  if (paths)
    out.push_back({"Set as active work object", [this, name] {
                     if (e_.frames.useForTeaching) e_.frames.useForTeaching(name);
                     stale();
                     if (changed) changed();
                   }});
  if (paths) {
    out.push_back({"Teach target here", [this, name] { teachHere(std::nullopt, name); }});
    out.push_back(viewItem("Align orientation\u2026", "align", "wobj:" + name));
  }
  out.push_back({"Use as jog frame", [this, name] {
                   // The jog frame is stored as "world" or as an index into the user frames, so
                   // the name is searched for: the third user frame becomes "user:2". A name that
                   // matches nothing leaves the active frame as it was.
                   if (name == "wobj0") e_.frames.active = "world";
                   for (size_t i = 0; i < e_.frames.user.size(); ++i)
                     if (e_.frames.user[i].name == name) e_.frames.active = "user:" + std::to_string(i);
                   stale();
                   if (changed) changed();
                 }});
  if (!world) out.push_back({"Redefine from 3 points", [this, name] { e_.wobj3.start(name); }});
  if (!world) out.push_back(viewItem("Edit", "wobjs", name));
  return out;
}

// Takes the first target of the first outline item on the row's line that has any. The name is
// returned only if the program knows it; the empty string otherwise tells insMenu() to leave out
// the target entries.
std::string Browser::targetOf(const BrowserRow& r) const {
  for (const PathOutline& p : e_.paths.outline())
    for (const OutlineItem& it : p.items)
      if (it.ln == r.ln && !it.tg.empty()) {
        const std::string name = PathTools::base(it.tg.front());
        return e_.program.target(name) ? name : std::string();
      }
  return {};
}

// Solves the joint values for the target starting from ctl.ref.q, then starts a joint move
// labelled with the target's name. A missing target or robot ends quietly, while a target with no
// solution shows a warning and starts no move.
void Browser::moveTo(const std::string& target) {
  const Target* t = e_.program.target(target);
  if (!t || !e_.ctl.rb) return;
  const std::optional<std::vector<double>> q = targetQ(*t, std::nullopt, e_.frames, *e_.ctl.rb, e_.ctl.ref.q);
  if (!q) return e_.toast.show(t->name + " is out of reach", "warn");
  SegOptions opt;
  opt.speed = 0.5;
  opt.label = t->name;
  moveJ(e_.ctl, *q, opt);
}

}  // namespace vantor
