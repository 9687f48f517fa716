/*
 * Computes the toolbar's records from the run state, the active robot and the gizmo's freehand
 * mode, keeping no state between calls. The fold record comes first, and alone when folded. An
 * empty reason means enabled, and each record carries either a command or a function that builds
 * its dropdown. These hold references to the engine, gizmo and view, which must outlive the
 * records.
 */
#include "engine/shell/view_bar_items.h"

#include "engine/app/engine.h"
#include "engine/program/execution.h"
#include "engine/render/gizmo.h"
#include "engine/render/view.h"

namespace vantor {

std::vector<ViewBarItem> viewBarItems(Engine& e, Gizmo& gizmo, View& view, bool folded, std::function<void()> fold) {
  std::vector<ViewBarItem> out;
  ViewBarItem f;
  f.id = "fold";
  f.label = folded ? "Show the view toolbar" : "Hide the view toolbar";
  f.desc = folded ? "View all, orientation, freehand, snap, measure and play" : "Fold it away to this button";
  f.icon = folded ? "chevron" : "collapse";
  f.run = std::move(fold);
  out.push_back(std::move(f));
  if (folded) return out;

  const bool robot = e.library.active() != nullptr;
  // Empty when a robot is active, so it can serve directly as the reason of the buttons that need
  // one.
  const std::string noRobot = robot ? std::string() : std::string(NEEDS_ROBOT);
  const RunState st = e.exec.state;
  // While paused the button reads Resume and is not shown pressed, but it runs the same command as
  // Play.
  out.push_back({.id = "play",
                 .label = st == RunState::paused ? "Resume" : "Play",
                 .desc = "Run the program",
                 .icon = "play",
                 .on = st == RunState::running,
                 .reason = noRobot,
                 .run = [&e] { e.exec.run(false); }});
  // The missing robot is named before the idle program: no robot gives noRobot, a robot with a
  // stopped program gives "Nothing is running.", and a robot in another run state leaves the
  // button enabled.
  out.push_back({.id = "stop",
                 .label = "Stop",
                 .desc = "Stop the program",
                 .icon = "stop",
                 .reason = !noRobot.empty() ? noRobot : st == RunState::stopped ? "Nothing is running." : "",
                 .run = [&e] { e.exec.stopProg(); }});
  // Has no reason set, so it stays enabled without a robot.
  out.push_back({.id = "fit",
                 .label = "View all",
                 .desc = "Fit the whole station in the view (F)",
                 .icon = "fit",
                 .separatorBefore = true,
                 .run = [&view] { view.fit(); }});
  out.push_back({.id = "orient",
                 .label = "Orientation",
                 .desc = "Look from the front, the side, the top\u2026 or isometric",
                 .icon = "cube",
                 .menu = [&view] {
                   struct Side {
                     const char* label;
                     const char* preset;
                   };
                   static constexpr Side SIDES[] = {{"Front", "front"}, {"Back", "back"},     {"Right", "right"},
                                                    {"Left", "left"},   {"Top", "top"},       {"Bottom", "bottom"},
                                                    {"Isometric", "iso"}};
                   std::vector<MenuItem> items;
                   for (const Side& side : SIDES) {
                     // Sets the isometric view apart from the six straight ones.
                     if (std::string_view(side.preset) == "iso") items.push_back(MenuItem{.separator = true});
                     // Capturing the bare pointer is enough, since it points to a string literal
                     // that lives as long as the program.
                     items.push_back(MenuItem::action(side.label, [&view, p = side.preset] { view.preset(p); }));
                   }
                   return items;
                 }});
  out.push_back({.id = "move",
                 .label = "Move object",
                 .desc = "Move and rotate the selected object with the gizmo (G)",
                 .icon = "jog",
                 .on = gizmo.freehand == "move",
                 .separatorBefore = true,
                 .run = [&gizmo] { gizmo.setFreehand("move"); }});
  // Pressed state follows gizmo.freehand, which holds one mode at a time, so this button and Move
  // object are never pressed together.
  out.push_back({.id = "tcp",
                 .label = "Jog TCP",
                 .desc = "Drag a robot\u2019s TCP with the gizmo",
                 .icon = "target",
                 .on = gizmo.freehand == "tcp",
                 .reason = noRobot,
                 .run = [&gizmo] { gizmo.setFreehand("tcp"); }});
  return out;
}

std::string viewBarTip(const ViewBarItem& item) {
  // One line per part: a disabled Stop gives "Stop", "Stop the program" and "Nothing is running.".
  std::string tip = item.label + "\n" + item.desc;
  if (!item.reason.empty()) tip += "\n" + item.reason;
  return tip;
}

}  // namespace vantor
