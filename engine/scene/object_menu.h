#pragma once
// The right-click menu of one scene object, wherever the studio shows it (the 3D view, the Cell
// panel): its component kind's own entries, then the entries every object has.
#include <vector>

#include "engine/scene/component_kind.h"

namespace vantor {

struct SceneContext;
struct SceneObject;

inline constexpr const char* DETECTABLE = "Detectable by sensors";
inline constexpr const char* DETECTABLE_DESC = "Enable an object to be detected by sensors.";

// The kind's entries (none for plain solids), then "Detectable by sensors" for every object that a
// sensor can see at all (not sensors, not curves). The entries act on o through e; both must
// outlive the menu.
std::vector<MenuEntry> objectMenu(SceneObject& o, SceneContext& e);

}  // namespace vantor
