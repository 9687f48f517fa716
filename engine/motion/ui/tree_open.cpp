/*
 * Turns a station tree row into the panel or program view that edits it, choosing by the row's
 * kind. Rows that belong to a robot first make that robot the active one, and the panel follows
 * once the switch has run its callback.
 */
#include "engine/motion/ui/tree_open.h"

#include <string>

#include "engine/app/engine.h"
#include "engine/motion/ui/wobj_panel.h"
#include "engine/shell/ui.h"

namespace vantor {

namespace {

// The panel each robot settings page is edited in.
const char* pagePanel(const std::string& page) { return page == "Tool and TCP" || page == "Gripper" ? "cell" : "jog"; }

// Runs show once the robot is the active one: the panels edit the active robot.
void onRobot(Engine& e, const std::string& entry, std::function<void()> show) {
  // Without a switchRobot hook, or with the robot already active, the panel shows at once.
  if (e.library.currentKey != entry && e.robotOps.switchRobot)
    e.robotOps.switchRobot(entry, true, std::move(show));
  else
    show();
}

void openComp(Engine& e, UI& ui, const BrowserRow& r) {
  const Browser::Comp c = e.browser.compOf(r.key);
  if (c.tool) {
    e.looseTools.selId = c.tool->id;
    ui.show("cell");
    ui.renderPanel();
  } else if (c.obj && e.cell.openSettings) {
    e.cell.openSettings(*c.obj);
  }
}

}  // namespace

std::function<void(const BrowserRow&)> treeRowOpener(Engine& e, UI& ui, WobjPanel& wobjs) {
  return [&e, &ui, &wobjs](const BrowserRow& r) {
    if (r.kind == "page") {
      const size_t bar = r.key.find('|');
      // The entry starts at character 5 and ends before the bar, the page name follows it: with
      // the bar at 9, the entry is characters 5 to 8 and the page starts at 10.
      const std::string entry = r.key.substr(5, bar - 5), page = r.key.substr(bar + 1);
      // The page is copied into the callback, which may run after this row is gone.
      onRobot(e, entry, [&ui, page] { ui.show(pagePanel(page)); });
    } else if (r.kind == "rtool") {
      onRobot(e, r.key.substr(6), [&ui] { ui.show("cell"); });
    } else if (r.kind == "comp") {
      openComp(e, ui, r);
    } else if (r.kind == "lwobj") {
      // The world's row opens the panel but leaves its choice as it was.
      if (r.label != "wobj0 (world)") wobjs.chosen = r.label;
      ui.show("wobjs");
      // Setting chosen emits no event, so the panel is drawn again by hand.
      ui.renderPanel();
    } else if (r.kind == "ins" && r.icon == "call") {
      e.paths.guarded([&] { e.paths.show(r.label); });
    } else if (r.kind == "ins") {
      e.paths.showLine(r.ln);
    }
  };
}

}  // namespace vantor
