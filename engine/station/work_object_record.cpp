/*
 * Converts a work object to its stored JSON and back. The reader starts from a default WorkObject
 * and overwrites only the fields that field() finds, passing each one's name on for the error
 * text. Unknown keys travel in extra and are written after the known ones, so loading and saving
 * keeps them. The writer, the reader and kFields must agree on the keys.
 */
#include "engine/station/work_object_record.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "engine/core/json_fields.h"

namespace vantor {

using nlohmann::json;
using nlohmann::ordered_json;
using namespace record;

namespace {

// The keys the reader handles itself. A new field has to be listed here too, or the reader also
// copies it into extra.
constexpr std::array<std::string_view, 10> kFields = {"name", "xyz",     "rpy",  "attach", "rel",
                                                      "tool", "toolRpy", "toolYaw", "auto", "conv"};

// Any value other than world and custom is written as "turns".
std::string_view toolName(WobjTool t) { return t == WobjTool::world ? "world" : t == WobjTool::custom ? "custom" : "turns"; }

ordered_json orNull(const std::optional<int>& v) { return v ? ordered_json(*v) : ordered_json(nullptr); }

}  // namespace

ordered_json workObjectJson(const WorkObject& u) {
  ordered_json j;
  j["name"] = u.name;
  j["xyz"] = vecJson(u.xyz);
  j["rpy"] = vecJson(u.rpy);
  j["attach"] = orNull(u.attach);
  j["rel"] = u.rel ? ordered_json{{"xyz", vecJson(u.rel->xyz)}, {"rpy", vecJson(u.rel->rpy)}} : ordered_json(nullptr);
  j["tool"] = toolName(u.tool);
  j["toolRpy"] = u.toolRpy ? ordered_json(vecJson(*u.toolRpy)) : ordered_json(nullptr);
  j["toolYaw"] = u.toolYaw;
  j["auto"] = u.isAuto;
  j["conv"] = orNull(u.conv);
  // Known fields win: an extra entry whose key is already written is skipped.
  for (const auto& item : u.extra.items())
    if (!j.contains(item.key())) j[item.key()] = item.value();
  return j;
}

WorkObject workObjectFrom(const json& j) {
  if (!j.is_object()) throw Error("expected an object");
  WorkObject u;
  if (const json* v = field(j, "name")) u.name = text(*v, "name");
  // Tests the result, not the field's presence, so an empty string is refused too.
  if (u.name.empty()) fail("name", "expected a name");
  if (const json* v = field(j, "xyz")) u.xyz = vec(*v, "xyz");
  if (const json* v = field(j, "rpy")) u.rpy = vec(*v, "rpy");
  if (const json* v = field(j, "attach")) u.attach = integer(*v, "attach");
  if (const json* v = field(j, "rel")) {
    if (!v->is_object()) fail("rel", "expected an object with xyz and rpy");
    // A part missing from rel keeps Pose's default, and even an empty object sets u.rel.
    Pose p;
    if (const json* x = field(*v, "xyz")) p.xyz = vec(*x, "rel.xyz");
    if (const json* r = field(*v, "rpy")) p.rpy = vec(*r, "rel.rpy");
    u.rel = p;
  }
  if (const json* v = field(j, "tool")) {
    const std::string t = text(*v, "tool");
    if (t == "turns")
      u.tool = WobjTool::turns;
    else if (t == "world")
      u.tool = WobjTool::world;
    else if (t == "custom")
      u.tool = WobjTool::custom;
    else
      fail("tool", "expected \"turns\", \"world\" or \"custom\"");
  }
  if (const json* v = field(j, "toolRpy")) u.toolRpy = vec(*v, "toolRpy");
  if (const json* v = field(j, "toolYaw")) u.toolYaw = boolean(*v, "toolYaw");
  if (const json* v = field(j, "auto")) u.isAuto = boolean(*v, "auto");
  if (const json* v = field(j, "conv")) u.conv = integer(*v, "conv");
  // Keys starting with "_" are dropped: "note" is kept in extra, "_note" is gone after the next
  // save.
  for (const auto& item : j.items())
    if (std::find(kFields.begin(), kFields.end(), item.key()) == kFields.end() && !item.key().starts_with("_"))
      u.extra[item.key()] = item.value();
  return u;
}

}  // namespace vantor
