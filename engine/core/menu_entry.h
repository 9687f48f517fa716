#pragma once
// A menu entry as the engine offers it to the shell (the component kinds' menus, the station tree's,
// the path commands'), which builds its menus from these records:
// a label with an action, or with a submenu; disabled entries are shown but do nothing, headings
// only name the entries under them, checkable ones show a tick while checked, a separator is a line between entries.
#include <functional>
#include <string>
#include <vector>

namespace vantor {

struct MenuEntry {
  std::string label;
  std::function<void()> run{};
  std::vector<MenuEntry> sub{};
  bool disabled = false;
  bool heading = false;
  bool checkable = false, checked = false;
  std::string desc{};  // a line under the label
  std::string hint{};  // the key that does the same, shown at the right ("Ctrl+C")
  bool separator = false;  // a line between entries; nothing else of it counts
};

}  // namespace vantor
