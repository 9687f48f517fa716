/*
 * Picks the start tab, the enabled state, the tooltip reason and the two-line label from the
 * records and state passed in, keeping nothing between calls.
 */
#include "engine/shell/ribbon_item.h"

#include <algorithm>
#include <cstdlib>

namespace vantor {

const std::vector<std::string> RIBBON_TABS{"home", "modeling", "simulation", "settings"};

// An id that is not in the table, an empty one included, falls back to home.
std::string startTab(const std::string& remembered) {
  return std::find(RIBBON_TABS.begin(), RIBBON_TABS.end(), remembered) != RIBBON_TABS.end() ? remembered : "home";
}

bool ribbonDisabled(const RibbonItem& item, const RibbonState& s) {
  // An item's own rule replaces the default completely, so such an item can stay enabled without a
  // robot.
  if (item.disabled) return item.disabled();
  return !s.hasRobot && !item.free;
}

std::string disabledReason(const RibbonItem& item, const RibbonState& s) {
  const std::string& l = item.label;
  // The missing robot wins over every later reason, and the label rules come before the recording
  // one.
  if (!s.hasRobot && !item.free) return NEEDS_ROBOT;
  if (l == "Multi robot jog") return "Needs two robots or more in the station.";
  if (l == "Properties" || l == "Delete") return "Select an object first: click it in the view or under Components.";
  if (l == "Part" || l == "Obstacle")
    return s.anySelected ? "Curves and fixtures are always fixed." : "Select a solid first: click it in the view or under Components.";
  if (l == "Clear") return "Nothing has been measured yet.";
  if (l == "Pause") return "The program is not running.";
  if (l == "Stop") return "Nothing is running.";
  if (s.recording) return "Can\u2019t be changed while recording.";
  return item.reason.empty() ? "Not available right now." : item.reason;
}

std::string bigLabel(const std::string& label, bool dropdown) {
  std::string out = label;
  const size_t mid = label.size() / 2;
  // A tie keeps the earlier space. "Multi robot jog" has mid 7 and spaces at 5 and 11, so it
  // splits after "Multi".
  size_t best = std::string::npos;
  for (size_t i = label.find(' '); i != std::string::npos; i = label.find(' ', i + 1))
    if (best == std::string::npos || std::labs(long(i) - long(mid)) < std::labs(long(best) - long(mid))) best = i;
  if (best != std::string::npos) out[best] = '\n';
  if (dropdown) out += best == std::string::npos ? "\n\u25BE" : " \u25BE";
  return out;
}

}  // namespace vantor
