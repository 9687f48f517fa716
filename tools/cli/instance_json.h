#pragma once
// A robot instance as JSON for vantor-cli output: what inspect prints and import prints per robot.
#include <nlohmann/json.hpp>

#include "engine/robot/robot_instance.h"

namespace vantor::cli {

// The model (modelJson), then its xacro arguments, degrees of freedom, planning group, tool, home,
// gripper, reach, collision spheres per link, estimated inertia, missing meshes and load report.
nlohmann::ordered_json instanceJson(const RobotInstance& rb);

}  // namespace vantor::cli
