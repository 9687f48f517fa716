/*
 * Turns a parsed station document into a StationDoc and judges whether its robots can be built.
 * readStationDoc walks the top-level fields and hands nested objects to the small readers above
 * it. A wrong value ends the whole read with an exception, so a caller gets a complete record or
 * none. Field names outside the lists below are copied into carried. loadable and checkLoadable
 * work on the finished record, since a robot's file set index can only be judged once the sets are
 * read.
 */
#include "engine/station/station_doc.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "engine/core/error.h"
#include "engine/scene/scene_object_json.h"
#include "engine/station/file_set_pack.h"
#include "engine/core/json_fields.h"
#include "engine/station/work_object_record.h"

namespace vantor {

using nlohmann::json;
using nlohmann::ordered_json;
using namespace record;

namespace {

// Names listed here are kept out of StationDoc::carried. A field that gets its own reader must be
// added, or it would sit both in its record and in carried. "version" is listed without being
// read, so it lands in neither.
constexpr std::array<std::string_view, 13> kTopFields = {"format", "version", "name",   "robots",  "fileSets",
                                                         "active", "tools",   "scene",  "frames",  "camera",
                                                         "safety", "display", "activeFrame"};
constexpr std::array<std::string_view, 10> kRobotFields = {"key",  "name", "source", "placement", "q",
                                                           "home", "tool", "ee",     "prog",      "hidden"};
constexpr std::array<std::string_view, 3> kSafetySwitches = {"selfCollision", "sceneCollision", "speedCheck"};

// Templated on the array size so that the top-level and the robot list, which differ in length,
// share one search.
template <size_t N>
bool known(const std::array<std::string_view, N>& names, std::string_view key) {
  return std::find(names.begin(), names.end(), key) != names.end();
}

// Answers a reference, either into the document, which must outlive its use, or to the static
// empty array, which lives on after the call. A missing list therefore reads as an empty one.
const json& arrayField(const json& o, std::string_view key) {
  static const json empty = json::array();
  const json* v = field(o, key);
  if (!v) return empty;
  if (!v->is_array()) fail(key, "expected an array");
  return *v;
}

// Starts from a default RobotTool and overwrites only the fields present, so a partial tool is
// accepted. A mass of 0 passes, -0.1 is refused.
RobotTool toolFrom(const json& j) {
  if (!j.is_object()) fail("tool", "expected an object");
  RobotTool t;
  if (const json* v = field(j, "name")) t.name = text(*v, "tool.name");
  if (const json* v = field(j, "xyz")) t.xyz = vec(*v, "tool.xyz");
  if (const json* v = field(j, "rpy")) t.rpy = vec(*v, "tool.rpy");
  if (const json* v = field(j, "mass")) {
    t.mass = number(*v, "tool.mass");
    if (t.mass < 0) fail("tool.mass", "expected a number of at least 0");
  }
  if (const json* v = field(j, "cog")) t.cog = vec(*v, "tool.cog");
  return t;
}

// A missing or unknown kind is no error: the record keeps Kind::other, which loadable refuses
// later. One such robot thus doesn't stop a document whose other robots can be built.
void sourceFrom(const json& s, RobotRecord& r) {
  if (!s.is_object()) fail("source", "expected an object");
  const json* kind = field(s, "kind");
  const std::string k = kind ? text(*kind, "source.kind") : std::string();
  if (k == "builtin") {
    r.kind = RobotRecord::Kind::builtin;
    const json* id = field(s, "id");
    if (!id) fail("source.id", "missing");
    r.builtinId = text(*id, "source.id");
  } else if (k == "files") {
    r.kind = RobotRecord::Kind::files;
    const json* set = field(s, "set");
    if (!set) fail("source.set", "missing");
    const int i = integer(*set, "source.set");
    // Must come before the cast, which would turn -1 into a huge index. The upper bound is left to
    // loadable, because the file sets are not at hand here.
    if (i < 0) fail("source.set", "expected a whole number from 0");
    r.set = static_cast<size_t>(i);
    const json* main = field(s, "mainPath");
    if (!main) fail("source.mainPath", "missing");
    r.mainPath = text(*main, "source.mainPath");
    if (const json* args = field(s, "args")) {
      if (!args->is_object()) fail("source.args", "expected an object");
      for (const auto& a : args->items()) {
        const json& v = a.value();
        // Texts are taken with get because dump would put quotes around them. Numbers and booleans
        // go through dump, so 2 becomes "2" and true becomes "true".
        if (v.is_string())
          r.args[a.key()] = v.get<std::string>();
        else if (v.is_number() || v.is_boolean())
          r.args[a.key()] = v.dump();
        else
          fail("source.args." + a.key(), "expected a text");
      }
    }
  }
}

// Only source is required. A missing key or name stays empty, and missing q, home, tool or prog
// leave their optionals unset, so later code can tell "not given" from a value.
RobotRecord robotFrom(const json& j) {
  if (!j.is_object()) throw Error("expected an object");
  RobotRecord r;
  if (const json* v = field(j, "key")) r.key = text(*v, "key");
  if (const json* v = field(j, "name")) r.name = text(*v, "name");
  if (const json* v = field(j, "source"))
    sourceFrom(*v, r);
  else
    fail("source", "missing");
  if (const json* p = field(j, "placement")) {
    if (!p->is_object()) fail("placement", "expected an object with xyz and rpy");
    if (const json* v = field(*p, "xyz")) r.placement.xyz = vec(*v, "placement.xyz");
    if (const json* v = field(*p, "rpy")) r.placement.rpy = vec(*v, "placement.rpy");
  }
  if (const json* v = field(j, "q")) r.q = numbers(*v, "q");
  if (const json* v = field(j, "home")) r.home = numbers(*v, "home");
  if (const json* v = field(j, "tool")) r.tool = toolFrom(*v);
  if (const json* v = field(j, "ee")) r.ee = eeRecordFrom(*v);
  if (const json* v = field(j, "prog")) {
    if (!v->is_object()) fail("prog", "expected an object or null");
    r.prog = *v;
  }
  if (const json* v = field(j, "hidden")) r.hidden = boolean(*v, "hidden");
  for (const auto& item : j.items())
    if (!known(kRobotFields, item.key())) r.carried[item.key()] = item.value();
  return r;
}

CameraRecord cameraFrom(const json& j) {
  if (!j.is_object()) fail("camera", "expected an object");
  CameraRecord c;
  // Unlike the other readers, the camera has no optional parts: one missing field refuses the
  // document instead of mixing stored values with defaults.
  auto need = [&](const char* key) -> const json& {
    const json* v = field(j, key);
    if (!v) fail(std::string("camera.") + key, "missing");
    return *v;
  };
  c.az = number(need("az"), "camera.az");
  c.el = number(need("el"), "camera.el");
  c.radius = number(need("radius"), "camera.radius");
  if (c.radius <= 0) fail("camera.radius", "expected a number above 0");
  c.target = vec(need("target"), "camera.target");
  return c;
}

// Flags are checked by type, not by name, so an unknown flag passes as long as it is a boolean.
// The object is returned whole, with nothing filtered out.
json displayFrom(const json& j) {
  if (!j.is_object()) fail("display", "expected an object");
  for (const auto& item : j.items()) {
    const std::string at = "display." + item.key();
    if (item.key() == "targetSize") {
      if (number(item.value(), at) < 0) fail(at, "expected a number of at least 0");
    } else if (!item.value().is_boolean()) {
      fail(at, "expected true or false");
    }
  }
  return j;
}

}  // namespace

StationDoc readStationDoc(const json& doc) {
  // The contains test must stay ahead of the lookup, since operator[] on a const json object is
  // undefined for a missing key.
  if (!doc.is_object() || !doc.contains("format") || doc["format"] != kStationFormat) throw Error("not a Vantor station");
  StationDoc d;
  if (const json* v = field(doc, "name")) d.name = text(*v, "name");
  const json& sets = arrayField(doc, "fileSets");
  // Robots refer to file sets by position, so each set has to keep its place. The labels count
  // from 1 while source.set counts from 0: "file set 1" is set 0.
  for (size_t i = 0; i < sets.size(); ++i)
    d.fileSets.push_back(within("file set " + std::to_string(i + 1), [&] { return unpackFileSet(sets[i]); }));
  const json& robots = arrayField(doc, "robots");
  for (size_t i = 0; i < robots.size(); ++i)
    d.robots.push_back(within("robot " + std::to_string(i + 1), [&] { return robotFrom(robots[i]); }));
  // A negative index becomes 0, so -3 selects the first robot. There is no upper check: 7 in a
  // document of two robots stays 7, and code using it must compare it with robots.size().
  if (const json* v = field(doc, "active")) d.active = static_cast<size_t>(std::max(0, integer(*v, "active")));
  const json& tools = arrayField(doc, "tools");
  for (size_t i = 0; i < tools.size(); ++i)
    d.tools.push_back(within("tool " + std::to_string(i + 1), [&] { return stationToolFrom(tools[i]); }));
  d.scene = within("scene", [&] { return sceneFromJson(arrayField(doc, "scene")); });
  const json& frames = arrayField(doc, "frames");
  for (size_t i = 0; i < frames.size(); ++i)
    d.frames.push_back(within("work object " + std::to_string(i + 1), [&] { return workObjectFrom(frames[i]); }));
  if (const json* v = field(doc, "camera")) d.camera = cameraFrom(*v);
  if (const json* v = field(doc, "safety")) {
    if (!v->is_object()) fail("safety", "expected an object");
    // A switch that is not given gets no entry in the map, which keeps "not given" apart from
    // false.
    for (std::string_view s : kSafetySwitches)
      if (const json* b = field(*v, s)) d.safety[std::string(s)] = boolean(*b, "safety." + std::string(s));
  }
  if (const json* v = field(doc, "display")) d.display = displayFrom(*v);
  if (const json* v = field(doc, "activeFrame")) d.activeFrame = text(*v, "activeFrame");
  for (const auto& item : doc.items())
    if (!known(kTopFields, item.key())) d.carried[item.key()] = item.value();
  return d;
}

bool loadable(const RobotRecord& r, const StationDoc& doc, const BuiltinTable& builtins) {
  if (r.kind == RobotRecord::Kind::builtin) return builtins.byId(r.builtinId) != nullptr;
  // With two file sets, indexes 0 and 1 pass and 2 fails.
  if (r.kind == RobotRecord::Kind::files) return r.set < doc.fileSets.size();
  return false;
}

// Stops at the first robot that qualifies and leaves the others unjudged, so passing doesn't mean
// that every robot can be built. An empty station passes too.
void checkLoadable(const StationDoc& doc, const BuiltinTable& builtins) {
  if (doc.robots.empty()) return;
  for (const RobotRecord& r : doc.robots) {
    if (loadable(r, doc, builtins)) return;
    // A retired built-in lets the document through even when loadable refuses it: a station
    // holding just that robot passes, one holding just a Kind::other robot throws.
    if (r.kind == RobotRecord::Kind::builtin && builtins.retired.count(r.builtinId)) return;
  }
  throw Error("none of the station's robots could be loaded");
}

// Uses the field names toolFrom reads, so the two must change together. ordered_json keeps the
// fields in the order written here.
ordered_json toolJson(const RobotTool& t) {
  return {{"name", t.name}, {"xyz", vecJson(t.xyz)}, {"rpy", vecJson(t.rpy)}, {"mass", t.mass}, {"cog", vecJson(t.cog)}};
}

}  // namespace vantor
