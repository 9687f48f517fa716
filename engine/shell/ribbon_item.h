#pragma once
// The ribbon's records: items, groups and tabs. The ribbon is rebuilt from them every time it is
// drawn, so labels, pressed states and enable rules are read afresh each time. The enable rule and
// the disabled reason shown in the tooltip are plain functions, testable without widgets.
#include <functional>
#include <string>
#include <vector>

#include "engine/shell/disabled_reasons.h"
#include "engine/shell/menu_item.h"

namespace vantor {

struct RibbonItem {
  std::string label;
  std::string icon;
  std::string title;  // the tooltip's description
  bool big = false;   // a large button, the label on two lines (a dropdown's ▾ on the last)
  bool free = false;  // usable in a station without robots
  std::function<bool()> on;                       // shown pressed
  std::function<void()> run;                      // the command
  std::function<std::vector<MenuItem>()> menu;    // a dropdown instead of a command
  std::function<bool()> disabled;                 // overrides the default rule
  std::string reason;                             // why it is disabled, when the rules below don't say
  std::string cls;                                // an extra look
  std::vector<RibbonItem> col;                    // a column of small buttons instead of a button
  std::string field;                              // "speed": the override slider instead of a button

  bool isColumn() const { return !col.empty(); }
};

struct RibbonGroup {
  std::string label;
  std::vector<RibbonItem> items;
};

struct RibbonTab {
  std::string id, label;
  std::vector<RibbonGroup> groups;
};

// What the enable rule and the reasons depend on.
struct RibbonState {
  bool hasRobot = false;
  bool anySelected = false;
  bool recording = false;
};

// The item's own disabled() when it has one, else: no robot and not free.
bool ribbonDisabled(const RibbonItem& item, const RibbonState& s);
// Why a disabled item is disabled, in the order the rules are tried.
std::string disabledReason(const RibbonItem& item, const RibbonState& s);
// The label on a big button's two lines: split at the space nearest the middle; a dropdown's ▾ at the end.
std::string bigLabel(const std::string& label, bool dropdown);

// The four tab ids in order, and the tab to start on for a remembered one (home for anything else).
extern const std::vector<std::string> RIBBON_TABS;
std::string startTab(const std::string& remembered);

}  // namespace vantor
