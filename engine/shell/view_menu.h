#pragma once
// The 3D view's right-click menu: framing, orientation, the Settings (projection, display flags,
// readouts, reset), the gizmo's modes and axes, and the entries of the object that was clicked.
#include <vector>

#include "engine/render/input.h"
#include "engine/shell/menu_item.h"

namespace vantor {

struct Engine;
class ViewWidget;

std::vector<MenuItem> viewMenuItems(Engine& e, ViewWidget& view, const MenuTarget& target);

}  // namespace vantor
