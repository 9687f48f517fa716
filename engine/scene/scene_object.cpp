/*
 * Gives a new scene object its starting record: the size follows from the type alone, and the
 * conveyor and sensor types also get their own kind data.
 */
#include "engine/scene/scene_object.h"

namespace vantor {

V3 defaultSize(std::string_view type) {
  if (type == "box") return {0.05, 0.05, 0.05};
  if (type == "cylinder") return {0.04, 0.04, 0.08};
  if (type == "wave") return {0.18, 0.10, 0.06};
  if (type == "cone") return {0.06, 0.06, 0.08};
  // The belt's default record decides, so box and belt agree from the start.
  if (type == "conveyor") return BeltPath(ConveyorData{}).size();
  if (type == "sensor") return {0.2, 0.2, 0.2};
  return {0.04, 0.04, 0.04};
}

SceneObject newSceneObject(std::string_view type, int id) {
  SceneObject o;
  o.id = id;
  o.type = std::string(type);
  bool wave = type == "wave";
  o.name = std::string(wave ? "fixture" : type) + "_" + std::to_string(id);
  o.size = defaultSize(type);
  // Half the height stands a centred shape on z = 0, so the size must be set first.
  o.xyz = {0.3, 0.1, o.size.z / 2};
  if (wave) o.color = {0.93, 0.93, 0.92};
  o.fixture = wave;
  if (type == "conveyor") {
    o.fixed = true;
    o.lib = "conveyor";
    o.color = {0.74, 0.76, 0.8};
    o.cv = ConveyorData{};
  } else if (type == "sensor") {
    o.fixed = true;
    o.lib = "sensor";
    o.color = {0.98, 0.62, 0.1};
    o.sv = SensorData{};
  }
  return o;
}

}  // namespace vantor
