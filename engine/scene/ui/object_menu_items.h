#pragma once
// A scene object's menu (its kind's entries and those every object has) as the menu records the
// one menu builder shows.
#include <vector>

#include "engine/scene/component_kind.h"
#include "engine/shell/menu_item.h"

namespace vantor {

struct Engine;
struct SceneObject;

// Headings stay headings, checkable entries become choices ticked as they were when the menu was
// made (choosing one closes the menu, so the tick never goes stale), submenus nest.
std::vector<MenuItem> menuItemsOf(const std::vector<KindMenuItem>& items);
std::vector<MenuItem> objectMenuItems(Engine& e, SceneObject& o);

}  // namespace vantor
