#include "engine/scene/ui/object_menu_items.h"

#include "engine/app/engine.h"
#include "engine/scene/object_menu.h"

namespace vantor {

std::vector<MenuItem> menuItemsOf(const std::vector<KindMenuItem>& items) {
  std::vector<MenuItem> out;
  for (const KindMenuItem& k : items) {
    if (k.heading) {
      out.push_back(MenuItem::heading(k.label));
      continue;
    }
    MenuItem m = !k.sub.empty() ? MenuItem::submenu(k.label, menuItemsOf(k.sub))
                 : k.checkable  ? MenuItem::chosen(k.label, [on = k.checked] { return on; }, k.run)
                                : MenuItem::action(k.label, k.run);
    m.disabled = k.disabled;
    m.desc = k.desc;
    out.push_back(std::move(m));
  }
  return out;
}

std::vector<MenuItem> objectMenuItems(Engine& e, SceneObject& o) { return menuItemsOf(objectMenu(o, e)); }

}  // namespace vantor
