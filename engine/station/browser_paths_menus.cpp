/*
 * Builds the tree's menus for targets, work objects as a group, paths and single instructions,
 * along with the helpers they share. Each menu is filled from the path outline and the argument
 * values at the moment it is built, so its ticks and captured line numbers describe the program as
 * it stood then. Path edits such as adding moves, setting speeds or deleting a line run inside
 * e_.paths.guarded().
 */
#include <algorithm>
#include <cstdlib>

#include "engine/core/number_format.h"
#include "engine/program/speeds.h"
#include "engine/program/zones.h"
#include "engine/station/browser.h"
#include "engine/station/station_context.h"

namespace vantor {

// Makes an entry that opens a view with one argument. It is greyed out when openView is unset, and
// the action tests openView again because the callback is read at the click.
MenuEntry Browser::viewItem(std::string label, std::string view, std::string arg) {
  MenuEntry m{std::move(label), [this, view, arg] {
                if (openView) openView(view, arg);
              }};
  m.disabled = !openView;
  return m;
}

// Both arguments are optional: targetMenu() passes a name to teach that target again, wobjMenu()
// passes a work object, and wobjsMenu() passes neither. Without a robot there is no pose to
// record, so a warning is shown instead.
void Browser::teachHere(std::optional<std::string> name, std::optional<std::string> wobj) {
  if (!e_.ctl.rb) return e_.toast.show("Add a robot to the station first", "warn");
  e_.program.teach(*e_.ctl.rb, std::move(name), std::move(wobj));
}

// Gives one entry for each path in the outline. An outline with an empty name is the main routine,
// so it is labelled "main" and gets its own destination value rather than a path name.
std::vector<MenuEntry> Browser::addToPath(std::vector<std::string> names) {
  std::vector<MenuEntry> out;
  for (const PathOutline& p : e_.paths.outline()) {
    const PathDest d = p.name.empty() ? PathDest::toMain() : PathDest::inPath(p.name);
    out.push_back({p.name.empty() ? "main" : p.name, [this, d, names] { e_.paths.guarded([&] { e_.paths.addMoves(names, d); }); }});
  }
  return out;
}

std::vector<MenuEntry> Browser::targetMenu(const BrowserRow& r) {
  const std::string name = r.label;
  std::vector<MenuEntry> out;
  out.push_back({"Move to (joint move)", [this, name] { moveTo(name); }});
  out.push_back({"Modify position (teach here)", [this, name] { teachHere(name, std::nullopt); }});
  out.push_back({"Add to path", {}, addToPath({name})});
  out.push_back(viewItem("Align orientation\u2026", "align", "target:" + name));
  out.push_back({"Configurations\u2026", [this, name] { e_.configs.open(name); }});
  out.push_back({"Check reachability", [this, name] { e_.pathTools.checkTargets({name}, name); }});
  out.push_back({"Rename"});  // in place in the studio; headless callers use rename()
  // remove() is given row keys, not target names, so the key is captured here while the other
  // entries use the label.
  out.push_back({"Delete", [this, key = r.key] { remove({key}); }});
  return out;
}

std::vector<MenuEntry> Browser::wobjsMenu() {
  std::vector<MenuEntry> out;
  out.push_back({"Teach target here", [this] { teachHere(std::nullopt, std::nullopt); }});
  out.push_back({"New work object from 3 points", [this] { e_.wobj3.start(std::nullopt); }});
  out.push_back(viewItem("Align orientation\u2026", "align", ""));
  out.push_back({"Check reachability", [this] {
                   std::vector<std::string> names;
                   for (const Target& t : e_.program.targets) names.push_back(t.name);
                   e_.pathTools.checkTargets(names, "Targets");
                 }});
  out.push_back({"Remove unused targets", [this] { e_.pathTools.removeUnused(); }});
  return out;
}

std::vector<MenuEntry> Browser::procsMenu() {
  std::vector<MenuEntry> out;
  out.push_back({"Create empty path", [this] { e_.paths.createEmpty(); }});
  out.push_back(viewItem("Auto generate path\u2026", "autopath", ""));
  // Keeps only the entries that concern all paths from the configuration menu. An undo is kept
  // only if it was recorded for "all paths", since one made for a single path belongs in that
  // path's menu. The label is compared first, so undo is read only when the menu offers an undo
  // entry.
  for (MenuEntry& m : e_.configs.menu(""))
    if (m.label == "Auto configuration of all paths" || (m.label == "Undo auto configuration" && e_.configs.undo->path == "all paths"))
      out.push_back(std::move(m));
  out.push_back({"Check reachability of all paths", [this] { e_.paths.guarded([this] { e_.pathTools.checkAll(); }); }});
  out.push_back({"Remove unused targets", [this] { e_.pathTools.removeUnused(); }});
  return out;
}

// Builds the speed and zone submenus for a set of program lines. procMenu() passes every move of a
// path and insMenu() a single line; an empty set leaves the entry visible but disabled.
MenuEntry Browser::modifyMenu(std::vector<int> lns) {
  // Ticked when every move given has that speed or zone.
  auto common = [this, lns](MoveArg kind) {
    // Finds the value shared by all lines. Speeds "200" and "200" give "200", while "200" and
    // "500" give an empty string. A line without the argument counts as empty, so it also breaks a
    // match with lines that have one.
    std::optional<std::string> all;
    for (int ln : lns) {
      const std::string v = e_.paths.argOf(ln, kind).value_or("");
      if (all && *all != v) return std::string();
      all = v;
    }
    return all.value_or("");
  };
  const std::string speedNow = common(MoveArg::speed), zoneNow = common(MoveArg::zone);
  // atof() turns an empty string into 0, so the speed ticks below also test speedNow; otherwise
  // lines with differing speeds could look as if they shared the speed 0.
  const double cur = std::atof(speedNow.c_str());
  auto setSpeed = [this, lns](double s) {
    // Speeds are written as whole numbers, so a custom 12.6 is stored as "13".
    e_.paths.guarded([&] { e_.paths.setArgs(lns, MoveArg::speed, std::to_string(std::lround(s))); });
  };
  MenuEntry speed{"Speed"};
  for (double s : SPEEDS) {
    MenuEntry m{nf(s) + " mm/s", [setSpeed, s] { setSpeed(s); }};
    m.checkable = true;
    m.checked = !speedNow.empty() && s == cur;
    speed.sub.push_back(std::move(m));
  }
  MenuEntry custom{"Custom\u2026", [this, cur, setSpeed] { askSpeed(e_.dialogs, cur, setSpeed); }};
  custom.checkable = true;
  // Custom is ticked when the lines share a speed that is not in the list, so a shared speed ticks
  // either a listed entry or this one.
  custom.checked = !speedNow.empty() && std::find(SPEEDS.begin(), SPEEDS.end(), cur) == SPEEDS.end();
  speed.sub.push_back(std::move(custom));
  MenuEntry zone{"Zone"};
  for (std::string_view z : ZONE_NAMES) {
    MenuEntry m{std::string(z), [this, lns, name = std::string(z)] { e_.paths.guarded([&] { e_.paths.setArgs(lns, MoveArg::zone, name); }); }};
    m.checkable = true;
    m.checked = zoneNow == z;
    zone.sub.push_back(std::move(m));
  }
  MenuEntry out{"Modify instruction", {}, {std::move(speed), std::move(zone)}};
  out.disabled = lns.empty();
  return out;
}

// An empty path name means the main routine, which gets no entries for inserting a call to it,
// renaming or deleting. Only items of kind "move" are collected for modifyMenu(), so changing
// speed or zone here leaves calls and other instructions alone.
std::vector<MenuEntry> Browser::procMenu(const BrowserRow& r) {
  const std::string name = r.path;
  const bool main = name.empty();
  std::vector<int> moves;
  for (const OutlineItem& it : e_.pathTools.items(name))
    if (it.kind == "move") moves.push_back(it.ln);
  std::vector<MenuEntry> out;
  out.push_back({"Open in the program editor", [this, name] { e_.paths.guarded([&] { e_.paths.show(name); }); }});
  out.push_back({"Move along path", [this, name] { e_.paths.guarded([&] { e_.pathTools.moveAlong(name); }); }});
  if (!main) out.push_back({"Insert call in main", [this, name] { e_.paths.guarded([&] { e_.paths.insertCall(name); }); }});
  for (MenuEntry& m : e_.pathTools.insertMenu(name)) out.push_back(std::move(m));
  out.push_back(modifyMenu(moves));
  for (MenuEntry& m : e_.configs.menu(name)) out.push_back(std::move(m));
  out.push_back({"Check reachability", [this, name] { e_.paths.guarded([&] { e_.pathTools.checkPath(name); }); }});
  out.push_back({"Path", {}, e_.pathTools.pathSub(name)});
  if (!main) out.push_back({"Rename"});  // in place in the studio; headless callers use rename()
  MenuEntry targets{"Rename targets\u2026", [this, name] {
                      if (e_.pathTools.openForm) e_.pathTools.openForm("rename-targets", name);
                    }};
  // The form callback is optional, and the entry is greyed out without it.
  targets.disabled = !e_.pathTools.openForm;
  out.push_back(std::move(targets));
  if (!main) out.push_back({"Delete", [this, name] { e_.paths.guarded([&] { e_.paths.remove(name); }); }});
  return out;
}

// Rows carry only a line number, so the kind and label are looked up in the outline first. If no
// item has that line, kind stays empty and the entries for calls, moves and targets are left out.
std::vector<MenuEntry> Browser::insMenu(const BrowserRow& r) {
  std::vector<MenuEntry> out;
  const int ln = r.ln;
  std::string kind, callee;
  for (const PathOutline& p : e_.paths.outline())
    for (const OutlineItem& it : p.items)
      if (it.ln == ln) {
        kind = it.kind;
        callee = it.label;
      }
  out.push_back({"Open in the program editor", [this, ln] { e_.paths.showLine(ln); }});
  if (kind == "call") {
    const std::vector<std::string> list = e_.paths.list();
    // The call's label is matched with sameName(), and the spelling from the path list is then
    // used for both the entry and show(). A call to a path that is not listed gets no open entry.
    auto found = std::find_if(list.begin(), list.end(), [&](const std::string& p) { return sameName(p, callee); });
    if (found != list.end()) out.push_back({"Open " + *found, [this, p = *found] { e_.paths.guarded([&] { e_.paths.show(p); }); }});
  }
  const std::string t = targetOf(r);
  if (!t.empty()) {
    out.push_back({"Move to (joint move)", [this, t] { moveTo(t); }});
    out.push_back({"Locate target", [this, t] { e_.paths.guarded([&] { e_.pathTools.locate(t); }); }});
  }
  if (kind == "move") out.push_back(modifyMenu({ln}));
  if (!t.empty()) out.push_back({"Configurations\u2026", [this, t] { e_.configs.open(t); }});
  // Items of kind "robot" can be opened but not deleted from here.
  if (kind != "robot") out.push_back({"Delete instruction", [this, ln] { e_.paths.guarded([&] { e_.paths.removeLine(ln); }); }});
  return out;
}

}  // namespace vantor
