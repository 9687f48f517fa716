#pragma once
// A work object as the station document stores it, field for field: name, xyz, rpy, attach, rel,
// tool ("turns", "world" or "custom"), toolRpy, toolYaw, auto, conv; unset optional fields are
// null. Fields of a later build are kept in extra and written back.
#include <nlohmann/json.hpp>

#include "engine/motion/frames.h"

namespace vantor {

nlohmann::ordered_json workObjectJson(const WorkObject& u);
// Checks every field's type and range; throws vantor::Error naming the field.
WorkObject workObjectFrom(const nlohmann::json& j);

}  // namespace vantor
