#pragma once
// The Settings submenu of the 3D view's menu: the projection, the drawing quality (automatic, high,
// fast), the display flags in the menu's order
// and with its names (separators after "Show world coordinates" and "Show joint axes"), the target
// size, the Readouts panel (key I) and "Reset to defaults".
#include <functional>
#include <vector>

#include "engine/shell/menu_item.h"

namespace vantor {

struct Engine;
class Camera;
class Display;

// The bottom drawer's Readouts tab, which the menu opens and closes.
struct ReadoutsSwitch {
  std::function<bool()> shown;
  std::function<void()> toggle;
};

std::vector<MenuItem> viewSettingsItems(Engine& e, Display& display, Camera& camera, const ReadoutsSwitch& readouts);

// The Target size submenu: every offered size (resting on one previews it), then "Custom…".
std::vector<MenuItem> targetSizeItems(Engine& e, Display& display);

}  // namespace vantor
