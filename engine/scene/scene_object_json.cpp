/*
 * Turns scene-object records into JSON and back. A stored record starts from its type's defaults,
 * and applyJson lays the given fields over them; the same applyJson also edits an existing object.
 * It works on a copy that replaces the object only at the end, so a bad field changes nothing.
 * Unknown names travel through extra, and toJson writes them back.
 */
#include "engine/scene/scene_object_json.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "engine/core/error.h"
#include "engine/core/json_fields.h"
#include "engine/scene/lib_kinds.h"

namespace vantor {
namespace {

using nlohmann::json;

// Reading refuses a type that is not listed here, while toJson writes o.type unchecked, so a new
// type needs an entry before its stored objects can be read.
constexpr std::string_view TYPES[] = {"box",      "cylinder", "sphere", "cone",  "pyramid", "wave",     "curve",
                                      "extrude",  "conveyor", "fence",  "table", "pallet",  "pedestal", "sensor"};

using record::boolean;
using record::fail;
using record::integer;
using record::number;
using record::text;
using record::vecJson;

std::array<double, 3> triple(const json& v, std::string_view field) {
  // The type test comes first because get<double>() on text throws the JSON library's own
  // exception, which would not name the field.
  auto finite = [](const json& x) { return x.is_number() && std::isfinite(x.get<double>()); };
  if (!v.is_array() || v.size() != 3 || !std::all_of(v.begin(), v.end(), finite)) fail(field, "expected 3 numbers");
  return {v[0].get<double>(), v[1].get<double>(), v[2].get<double>()};
}

using record::vec;

std::vector<V2> points(const json& v, std::string_view field) {
  if (!v.is_array()) fail(field, "expected a list of [x, y] points");
  std::vector<V2> out;
  for (const json& p : v) {
    if (!p.is_array() || p.size() != 2) fail(field, "expected a list of [x, y] points");
    out.push_back({number(p[0], field), number(p[1], field)});
  }
  return out;
}

json pointsJson(const std::vector<V2>& pts) {
  // Starting from array() makes an empty outline come out as [], where a default json would be
  // null.
  json a = json::array();
  for (V2 p : pts) a.push_back({p.x, p.y});
  return a;
}

struct CurveNumber {
  const char* name;
  double Curve::*member;
};
// Writer and reader both walk this table, so a number added here is stored and read without
// further code.
constexpr CurveNumber CURVE_NUMBERS[] = {{"r", &Curve::r},   {"rx", &Curve::rx}, {"ry", &Curve::ry},
                                         {"a0", &Curve::a0}, {"a1", &Curve::a1}, {"w", &Curve::w},
                                         {"l", &Curve::l},   {"sides", &Curve::sides}};

json curveJson(const Curve& c) {
  json j = {{"kind", c.kind}, {"pts", pointsJson(c.pts)}, {"closed", c.closed}};
  for (const CurveNumber& n : CURVE_NUMBERS) j[n.name] = c.*n.member;
  return j;
}

// Only kind is required; other fields missing from j keep Curve's own defaults. The result
// replaces the object's whole curve, so nothing of an earlier one survives.
Curve curveFrom(const json& j) {
  if (!j.is_object()) fail("curve", "expected an object");
  if (!j.contains("kind")) fail("curve.kind", "missing");
  Curve c;
  c.kind = text(j["kind"], "curve.kind");
  if (j.contains("pts")) c.pts = points(j["pts"], "curve.pts");
  if (j.contains("closed")) c.closed = boolean(j["closed"], "curve.closed");
  for (const CurveNumber& n : CURVE_NUMBERS)
    if (j.contains(n.name)) c.*n.member = number(j[n.name], std::string("curve.") + n.name);
  return c;
}

// The fields read above, and those never stored (transient, or private by their leading "_").
bool knownField(std::string_view key) {
  static constexpr std::string_view known[] = {"id",    "type",  "name",  "size",  "xyz",   "rpy",     "color",
                                               "fixed", "fixture", "static", "lib", "curve", "prof",    "h",
                                               "sheet", "sharp", "sides", "spawned", "vz",  "dragging", "grasped"};
  // The empty test guards front(), which needs a character. A key such as "_mesh" answers true and
  // is therefore dropped rather than kept in extra.
  return key.empty() || key.front() == '_' || std::find(std::begin(known), std::end(known), key) != std::end(known);
}

std::string checkedType(const json& v) {
  std::string t = text(v, "type");
  if (std::find(std::begin(TYPES), std::end(TYPES), t) == std::end(TYPES)) fail("type", "unknown type \"" + t + "\"");
  return t;
}

}  // namespace

// The span views the static table, so it stays valid for the whole run of the program.
std::span<const std::string_view> sceneObjectTypes() { return TYPES; }

json toJson(const SceneObject& o) {
  json j = {{"id", o.id},
            {"type", o.type},
            {"name", o.name},
            {"size", vecJson(o.size)},
            {"xyz", vecJson(o.xyz)},
            {"rpy", vecJson(o.rpy)},
            {"color", o.color},
            {"fixed", o.fixed},
            {"fixture", o.fixture}};
  if (o.isStatic) j["static"] = *o.isStatic;
  if (o.lib) j["lib"] = *o.lib;
  if (o.curve) j["curve"] = curveJson(*o.curve);
  // These fields have no unset state, so the type decides whether they are written.
  if (o.type == "extrude") {
    j["prof"] = pointsJson(o.prof);
    j["h"] = o.h;
    j["sheet"] = o.sheet;
    j["sharp"] = o.sharp;
  }
  if (o.sides) j["sides"] = *o.sides;
  if (o.cv) j["cv"] = toJson(*o.cv);
  if (o.sv) j["sv"] = toJson(*o.sv);
  if (o.detectable) j["detectable"] = *o.detectable;
  if (o.done) j["done"] = true;
  if (o.spawned) j["spawned"] = *o.spawned;
  if (o.vz) j["vz"] = *o.vz;
  // A field written above wins over an extra entry of the same name.
  for (const auto& item : o.extra.items())
    if (!j.contains(item.key())) j[item.key()] = item.value();
  return j;
}

void applyJson(SceneObject& target, const json& j) {
  if (!j.is_object()) throw Error("expected an object");
  SceneObject o = target;
  if (j.contains("id")) {
    o.id = integer(j["id"], "id");
    if (o.id < 1) fail("id", "expected a whole number from 1");
  }
  if (j.contains("type")) o.type = checkedType(j["type"]);
  if (j.contains("name")) o.name = text(j["name"], "name");
  if (j.contains("size")) {
    o.size = vec(j["size"], "size");
    if (o.size.x < 0 || o.size.y < 0 || o.size.z < 0) fail("size", "expected 3 numbers of at least 0");
  }
  if (j.contains("xyz")) o.xyz = vec(j["xyz"], "xyz");
  if (j.contains("rpy")) o.rpy = vec(j["rpy"], "rpy");
  if (j.contains("color")) {
    o.color = triple(j["color"], "color");
    for (double c : o.color)
      if (c < 0 || c > 1) fail("color", "expected 3 numbers from 0 to 1");
  }
  if (j.contains("fixed")) o.fixed = boolean(j["fixed"], "fixed");
  if (j.contains("fixture")) o.fixture = boolean(j["fixture"], "fixture");
  if (j.contains("static")) o.isStatic = boolean(j["static"], "static");
  if (j.contains("lib")) o.lib = text(j["lib"], "lib");
  if (j.contains("curve")) o.curve = curveFrom(j["curve"]);
  if (j.contains("prof")) o.prof = points(j["prof"], "prof");
  if (j.contains("h")) o.h = number(j["h"], "h");
  if (j.contains("sheet")) o.sheet = boolean(j["sheet"], "sheet");
  if (j.contains("sharp")) o.sharp = boolean(j["sharp"], "sharp");
  if (j.contains("sides")) o.sides = number(j["sides"], "sides");
  // A belt record the object already has is passed on with its present values; a first one starts
  // from the defaults.
  if (j.contains("cv")) {
    if (!o.cv) o.cv = ConveyorData{};
    applyJson(*o.cv, j["cv"]);
  }
  if (j.contains("sv")) {
    if (!o.sv) o.sv = SensorData{};
    applyJson(*o.sv, j["sv"]);
  }
  if (j.contains("detectable")) o.detectable = boolean(j["detectable"], "detectable");
  if (j.contains("done")) o.done = boolean(j["done"], "done");
  // This must run after both size and cv are read. With both given, the belt's size overwrites the
  // stored one; with neither, it is recomputed all the same, so even a change of name ends with
  // the belt's size.
  if (o.cv) {
    // The box and the belt agree: the belt's record decides; a size given alone sets the belt.
    if (j.contains("size") && !j.contains("cv"))
      libKind("conveyor")->sync(o);
    else
      o.size = BeltPath(*o.cv).size();
  }
  if (j.contains("spawned")) o.spawned = integer(j["spawned"], "spawned");
  if (j.contains("vz")) o.vz = number(j["vz"], "vz");
  // Checked on the finished copy, so a curve the object already had counts: recolouring a curve
  // passes, while a new record of type "curve" without one fails.
  if (o.type == "curve" && !o.curve) fail("curve", "missing for a curve");
  // Entries gather over several calls: a name given again replaces its value, the others stay.
  for (const auto& item : j.items())
    if (!knownField(item.key())) o.extra[item.key()] = item.value();
  target = std::move(o);
}

SceneObject fromJson(const json& j) {
  if (!j.is_object()) throw Error("expected an object");
  if (!j.contains("type")) fail("type", "missing");
  std::string type = checkedType(j["type"]);
  int id = j.contains("id") ? integer(j["id"], "id") : 0;
  // A negative id is raised to 0 only to build the defaults. applyJson reads the field again and
  // refuses anything below 1, so the result has id 0 only when j gives none.
  SceneObject o = newSceneObject(type, std::max(id, 0));
  // Without an id the default name waits for the one SceneObjs::add gives.
  if (id <= 0) o.name.clear();
  applyJson(o, j);
  return o;
}

std::vector<SceneObject> sceneFromJson(const json& j) {
  if (!j.is_array()) throw Error("expected a JSON array of scene objects");
  std::vector<SceneObject> out;
  for (size_t i = 0; i < j.size(); ++i) {
    try {
      out.push_back(fromJson(j[i]));
    } catch (const Error& err) {
      // Positions count from 1, so a bad j[2] is reported as "scene object 3: …". One bad record
      // ends the whole read, and no partial list is returned.
      throw Error("scene object " + std::to_string(i + 1) + ": " + err.what());
    }
  }
  return out;
}

}  // namespace vantor
