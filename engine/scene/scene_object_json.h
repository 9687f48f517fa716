#pragma once
// A scene object as the station file stores it: every field of the record except the transient
// ones (dragging, grasped, cached meshes), named as the file names them ("static" for isStatic).
// Optional fields appear only when set. Reading checks every field and fails with a message that
// names it, so a hand-written file gets a clear answer.
#include <span>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/scene/scene_object.h"

namespace vantor {

// The types a stored object may have.
std::span<const std::string_view> sceneObjectTypes();

nlohmann::json toJson(const SceneObject& o);
// The type's defaults (newSceneObject), then every field j gives. Needs "type". Without an id (0)
// and a name the name is empty, for SceneObjs::add to name it. Throws vantor::Error.
SceneObject fromJson(const nlohmann::json& j);
// Copies every field j gives onto o; j must be an object. On error o is unchanged and
// vantor::Error names the field.
void applyJson(SceneObject& o, const nlohmann::json& j);
// A JSON array of records; the message of a bad one starts with "scene object {n}: " (from 1).
std::vector<SceneObject> sceneFromJson(const nlohmann::json& j);

}  // namespace vantor
