#include "engine/station/station_tools.h"

#include <array>
#include <string_view>

#include "engine/core/error.h"
#include "engine/core/json_fields.h"
#include "engine/scene/end_effector.h"

namespace vantor {

using nlohmann::json;
using nlohmann::ordered_json;
using namespace record;

namespace {

constexpr std::array<std::string_view, 15> kToolFields = {"name", "file",  "b64",  "unit",   "size",
                                                          "mass", "color", "useColors", "tcp", "pick",
                                                          "offW", "offRef", "loose", "grip", "vacDO"};

}  // namespace

ordered_json stationToolJson(const Tool& t) {
  // The tool's own stored form, with the bytes under the document's name for them and in its order.
  json own = toJson(t);
  own["b64"] = std::move(own["buf"]);
  ordered_json out = ordered_json::object();
  for (std::string_view key : kToolFields)
    if (own.contains(key)) out[std::string(key)] = own[key];
  return out;
}

Tool stationToolFrom(const json& j) {
  Tool t = toolFromBytes(j, "b64");
  // An unset offset and its reference may be written as null: the tool's defaults.
  json settings = j;
  for (const char* key : {"offW", "offRef"})
    if (settings.contains(key) && settings[key].is_null()) settings.erase(key);
  applyToolFields(t, settings);
  return t;
}

EeRecord eeRecordFrom(const json& j) {
  if (!j.is_object()) fail("ee", "expected an object");
  EeRecord r;
  if (const json* v = field(j, "mode")) r.mode = text(*v, "ee.mode");
  if (r.mode != "gripper" && r.mode != "pointer" && r.mode != "tool")
    fail("ee.mode", "expected \"gripper\", \"pointer\" or \"tool\"");
  // An index naming no tool is not an error: that robot opens with its gripper.
  if (const json* v = field(j, "tool")) r.tool = integer(*v, "ee.tool");
  return r;
}

ordered_json eeJson(const EndEffector& ee, const RobotInstance& rb) {
  const std::string mode = EndEffector::mode(rb);
  if (const Tool* fitted = ee.tool(rb)) {
    int index = 0;
    for (const Tool& t : ee.tools) {
      if (&t == fitted) return {{"mode", "tool"}, {"tool", index}};
      ++index;
    }
  }
  return {{"mode", mode == "pointer" ? "pointer" : "gripper"}, {"tool", -1}};
}

}  // namespace vantor
