#pragma once
// The studio's menus of paths and targets, built from the engine's entries: the menu of a path (or
// of main), the menu of the paths list as a whole, and the menu of a target.
#include <functional>
#include <string>
#include <vector>

#include "engine/core/menu_entry.h"
#include "engine/shell/menu_entries.h"

namespace vantor {

struct Engine;
class UI;

// How the menus open the studio's panels: AutoPath, and Align orientation on one target ("": all).
struct PathPanels {
  std::function<void()> autoPath;
  std::function<void(const std::string& target)> align;
};

// A path's menu ("" is main): open it in the editor, move along it, run it, call it from main, the insert menus,
// the Path submenu, reachability, Auto configuration, rename, rename its targets and delete.
std::vector<MenuItem> pathMenuItems(Engine& e, const std::string& name);
// The paths list's menu: create an empty path, AutoPath, Auto configuration of all paths, check the
// reachability of all paths, align orientation, remove unused targets, jump home.
std::vector<MenuItem> pathsMenuItems(Engine& e, const PathPanels& panels);
// A target's menu: its configurations, alignment, reachability and where it is.
std::vector<MenuItem> targetMenuItems(Engine& e, const PathPanels& panels, const std::string& name);

}  // namespace vantor
