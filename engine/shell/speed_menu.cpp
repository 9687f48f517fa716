/*
 * Builds the speed choices around the caller's check and set. A preset asks check for its tick
 * each time, while the custom entry compares the cur it captured when the menu was built.
 */
#include "engine/shell/speed_menu.h"

#include <algorithm>

#include "engine/core/number_format.h"

namespace vantor {

std::vector<MenuItem> speedMenu(Dialogs& dialogs, std::function<bool(double)> check, std::function<void(double)> set,
                                double cur) {
  std::vector<MenuItem> items;
  for (double s : SPEEDS) {
    MenuItem m;
    m.label = nf(s) + " mm/s";
    m.check = [check, s] { return check(s); };
    m.choice = true;
    m.run = [set, s] { set(s); };
    items.push_back(std::move(m));
  }
  items.push_back(MenuItem::sep());
  MenuItem custom;
  custom.label = "Custom\u2026";
  // The comparison is exact, so a speed that is off a preset by a tiny fraction ticks this entry.
  custom.check = [cur] { return std::find(SPEEDS.begin(), SPEEDS.end(), cur) == SPEEDS.end(); };
  custom.choice = true;
  custom.run = [&dialogs, set, cur] { askSpeed(dialogs, cur, set); };
  items.push_back(std::move(custom));
  return items;
}

}  // namespace vantor
