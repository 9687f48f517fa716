/*
 * Passes the entries objectMenu builds through menuItems to get menu records.
 */
#include "engine/scene/ui/object_menu_items.h"

#include "engine/app/engine.h"
#include "engine/scene/object_menu.h"

namespace vantor {

std::vector<MenuItem> objectMenuItems(Engine& e, SceneObject& o) { return menuItems(objectMenu(o, e)); }

}  // namespace vantor
