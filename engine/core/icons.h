#pragma once
// The names of the line-icon set (24 × 24 grid, 1.75-unit strokes) that menus, buttons and tree rows
// refer to. A name outside the set draws an empty icon.
#include <span>
#include <string_view>

namespace vantor {

std::span<const std::string_view> iconNames();
bool hasIcon(std::string_view name);

}  // namespace vantor
