#pragma once
// Robot models as JSON for vantor-cli output.
#include <nlohmann/json.hpp>

#include "engine/description/urdf.h"

namespace vantor::cli {

// Adds a member whose key is known to be new (a name of one of the model's maps) in constant time:
// ordered_json's own insertion compares the key with every member before it, which makes an object of
// thousands of joints cost the square of their number.
void addDistinct(nlohmann::ordered_json& object, std::string key, nlohmann::ordered_json value);

nlohmann::ordered_json poseJson(const Pose& p);
nlohmann::ordered_json geometryJson(const Geometry& g);
nlohmann::ordered_json linkJson(const Link& link);
nlohmann::ordered_json jointJson(const Joint& joint);
// { name, root, links, joints, materials, extras, aims, couples, loops, warnings }. Commands that know
// more about a robot (kinematics, file sets) add their own fields to this object.
nlohmann::ordered_json modelJson(const RobotModel& model);

}  // namespace vantor::cli
