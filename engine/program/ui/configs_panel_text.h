#pragma once
// What the Configurations panel shows, computed without widgets: its tab, the target line, each
// entry's title, code, tags and joint values, and the joints the ghost robot is drawn at.
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "engine/program/configs.h"

namespace vantor {

class RobotInstance;

inline constexpr const char* CONFIGS_EMPTY = "Right-click a target in Paths & Targets \u203a Configurations\u2026.";
inline constexpr const char* CONFIGS_NOTE =
    "Joint angles in degrees. The selected one is shown as a ghost in the view. A MoveJ to this target uses the "
    "configuration set here; MoveL and MoveC follow on from the move before them, so use Auto configuration on the "
    "path to choose them together.";
inline constexpr const char* CONFIGS_TURNED = "\u00b7 a joint 360\u00b0 round";

// "Configurations", with " · " and the target's name while one is open.
std::string configsTab(const std::optional<ConfigsPanel>& p);
// The target's name, " · " and the count of configurations.
std::string configsTarget(const ConfigsPanel& p);
// "current" and "collides", as they apply to entry i.
std::vector<std::string> configTags(const ConfigsPanel& p, size_t i);
// Every planning-group joint in degrees (mm for a sliding joint), one decimal, joined by ", ".
std::string configJoints(const RobotInstance& rb, std::span<const double> q);
// The entry under the pointer, else the selected one; none without entries.
const Config* ghostConfig(const ConfigsPanel& p);
// The entry the target's stored joints are now (-1: none of them), after the joints changed elsewhere.
int currentConfig(const RobotInstance& rb, const ConfigsPanel& p, std::span<const double> stored);

}  // namespace vantor
