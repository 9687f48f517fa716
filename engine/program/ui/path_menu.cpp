/*
 * Builds each menu from two sources: entries the engine offers, converted by menuItems, and items
 * added here around them. Engine entries are recognised by their label text, so a label changed on
 * the engine's side silently loses whatever is placed beside it or filtered by it. Actions that
 * use the engine capture it by reference and names by value, so the engine has to outlive the menu
 * while the caller's string need not.
 */
#include "engine/program/ui/path_menu.h"

#include <algorithm>

#include "engine/app/engine.h"

namespace vantor {

namespace {

std::function<void()> guarded(Engine& e, std::function<void()> edit) {
  return [&e, edit = std::move(edit)] { e.paths.guarded(edit); };
}

}  // namespace

std::vector<MenuItem> pathMenuItems(Engine& e, const std::string& name) {
  std::vector<MenuItem> out{MenuItem::action("Open in the program editor", guarded(e, [&e, name] { e.paths.show(name); }))};
  for (MenuItem& m : menuItems(e.pathTools.pathMenu(name))) {
    const bool del = m.label == "Delete path";
    if (del) {
      out.push_back(MenuItem::action("Rename", guarded(e, [&e, name] { e.paths.rename(name); })));
    }
    if (del || (name.empty() && m.label == "Check reachability")) {
      // Main has no rename or delete: its targets' renaming goes beside its reachability.
      out.push_back(MenuItem::action("Rename targets\u2026", [&e, name] {
        if (e.pathTools.openForm) e.pathTools.openForm("rename-targets", name);
      }));
    }
    m.danger = del;
    out.push_back(std::move(m));
    // Asks the copy in out, since m has just been moved from and its label can no longer be relied
    // on.
    if (out.back().label == "Run path")
      out.push_back(MenuItem::action("Insert call in main", guarded(e, [&e, name] { e.paths.insertCall(name); })));
  }
  return out;
}

std::vector<MenuItem> pathsMenuItems(Engine& e, const PathPanels& panels) {
  std::vector<MenuItem> out{MenuItem::action("Create empty path", [&e] { e.paths.createEmpty(); }),
                            MenuItem::action("Auto generate path\u2026", panels.autoPath)};
  // The undo entry is kept only while the stored undo covers all paths, so this menu doesn't offer
  // to undo the configuration of a single one.
  for (MenuItem& m : menuItems(e.configs.menu("")))
    if (m.label == "Auto configuration of all paths" || (m.label == "Undo auto configuration" && e.configs.undo &&
                                                          e.configs.undo->path == "all paths"))
      out.push_back(std::move(m));
  out.push_back(MenuItem::action("Check reachability of all paths", guarded(e, [&e] { e.pathTools.checkAll(); })));
  out.push_back(MenuItem::action("Align orientation\u2026", [align = panels.align] { align(""); }));
  out.push_back(MenuItem::action("Remove unused targets", [&e] { e.pathTools.removeUnused(); }));
  out.push_back(MenuItem::action("Jump home", guarded(e, [&e] { e.pathTools.jumpHome(); })));
  return out;
}

std::vector<MenuItem> targetMenuItems(Engine& e, const PathPanels& panels, const std::string& name) {
  std::vector<MenuItem> out{
      MenuItem::action("Configurations\u2026", [&e, name] { e.configs.open(name); }),
      MenuItem::action("Align orientation\u2026", [align = panels.align, name] { align(name); }),
      MenuItem::action("Check reachability", [&e, name] { e.pathTools.checkTargets({name}, name); })};
  MenuItem locate = MenuItem::action("Locate target", guarded(e, [&e, name] { e.pathTools.locate(name); }));
  // Decided when the menu is built: without a reveal the item stays listed but can't be chosen.
  locate.disabled = !e.pathTools.reveal;
  out.push_back(std::move(locate));
  return out;
}

}  // namespace vantor
