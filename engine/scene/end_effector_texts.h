#pragma once
// What the end-effector section of the robot settings shows, computed without widgets.
#include <string>
#include <vector>

#include "engine/core/units.h"

namespace vantor {

class EndEffector;
class RobotInstance;

// "Pointer", the fitted tool's name, or the robot's own tool's name ("Flange" when it has none).
std::string endEffectorSummary(const EndEffector& ee, const RobotInstance& rb);
// "A 95 mm stylus, sized to this robot. The TCP is at its tip." for factor k.
std::string pointerHint(double k, bool automatic, const Units& units);
// The selector's choices as value and label: "gripper" (the robot's own tool), "pointer", then
// "tool:" + id for every imported tool.
std::vector<std::pair<std::string, std::string>> endEffectorChoices(const EndEffector& ee, const RobotInstance& rb);

inline constexpr const char* NO_EFFECTOR_HINT =
    "Pointer fits a stylus for tracing. Import fits your own tool: an STL, DAE or OBJ whose origin is the mounting flange.";

}  // namespace vantor
