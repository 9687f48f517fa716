/*
 * Translates the engine's menu entries into the menu builder's records, calling itself for
 * submenus.
 */
#include "engine/shell/menu_entries.h"

namespace vantor {

std::vector<MenuItem> menuItems(const std::vector<MenuEntry>& entries) {
  std::vector<MenuItem> out;
  for (const MenuEntry& m : entries) {
    if (m.separator) {
      out.push_back(MenuItem::sep());
      continue;
    }
    if (m.heading) {
      out.push_back(MenuItem::heading(m.label));
      continue;
    }
    // A non-empty submenu wins over checkable, and its own run is then not used. The tick is a
    // copied value, not a live query.
    MenuItem item = !m.sub.empty() ? MenuItem::submenu(m.label, menuItems(m.sub))
                    : m.checkable  ? MenuItem::chosen(m.label, [on = m.checked] { return on; }, m.run)
                                   : MenuItem::action(m.label, m.run);
    item.disabled = m.disabled;
    item.desc = m.desc;
    item.key = m.hint;
    out.push_back(std::move(item));
  }
  return out;
}

}  // namespace vantor
