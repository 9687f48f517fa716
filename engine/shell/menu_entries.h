#pragma once
// The engine's menu entries as the menu records the one menu builder shows.
#include <vector>

#include "engine/core/menu_entry.h"
#include "engine/shell/menu_item.h"

namespace vantor {

// Headings stay headings, checkable entries become choices ticked as they were when the menu was
// made (choosing one closes the menu, so the tick never goes stale), submenus nest, disabled entries
// and the lines under labels are kept.
std::vector<MenuItem> menuItems(const std::vector<MenuEntry>& entries);

}  // namespace vantor
