#pragma once
// Robot models as JSON for vantor-cli output.
#include <nlohmann/json.hpp>

#include "engine/description/urdf.h"

namespace vantor::cli {

nlohmann::ordered_json poseJson(const Pose& p);
nlohmann::ordered_json geometryJson(const Geometry& g);
nlohmann::ordered_json linkJson(const Link& link);
nlohmann::ordered_json jointJson(const Joint& joint);
// { name, root, links, joints, materials, extras, aims, couples, loops, warnings }. Commands that know
// more about a robot (kinematics, file sets) add their own fields to this object.
nlohmann::ordered_json modelJson(const RobotModel& model);

}  // namespace vantor::cli
