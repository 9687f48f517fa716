#pragma once
// What the view toolbar shows: its buttons in order with their labels, descriptions, pressed
// states, enable rules and commands, computed afresh from the engine at every redraw.
#include <functional>
#include <string>
#include <vector>

#include "engine/shell/disabled_reasons.h"
#include "engine/shell/menu_item.h"

namespace vantor {

struct Engine;
class Gizmo;
class View;

struct ViewBarItem {
  std::string id;        // "fold", "play", "stop", "fit", "orient", "move", "tcp"
  std::string label;
  std::string desc;      // the tooltip's description
  std::string icon;
  bool on = false;       // shown pressed
  std::string reason;    // why it is disabled; empty: enabled
  bool separatorBefore = false;
  std::function<void()> run;
  std::function<std::vector<MenuItem>()> menu;  // a dropdown instead of run
};

// The buttons: only the fold button when folded. fold flips the folded switch.
std::vector<ViewBarItem> viewBarItems(Engine& e, Gizmo& gizmo, View& view, bool folded, std::function<void()> fold);

// The rich tooltip's text: the label, the description and, for a disabled button, the reason.
std::string viewBarTip(const ViewBarItem& item);

}  // namespace vantor
