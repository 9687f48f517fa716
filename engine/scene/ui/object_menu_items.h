#pragma once
// A scene object's menu (its kind's entries and those every object has) as the menu records the
// one menu builder shows.
#include <vector>

#include "engine/scene/component_kind.h"
#include "engine/shell/menu_entries.h"

namespace vantor {

struct Engine;
struct SceneObject;

std::vector<MenuItem> objectMenuItems(Engine& e, SceneObject& o);

}  // namespace vantor
