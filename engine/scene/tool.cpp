/*
 * Builds tool records from mesh files or stored JSON and writes them back to JSON. readTool parses
 * the bytes and fills in a guessed unit, centre and TCP. toolFromJson reaches it through
 * toolFromBytes, then lays the stored fields over those guesses with applyToolJson. The small
 * readers at the top check one value each and throw an Error that begins with the field's name,
 * which lets callers put the record's name in front.
 */
#include "engine/scene/tool.h"

#include <algorithm>
#include <cmath>

#include "engine/core/ascii.h"
#include "engine/core/base64.h"
#include "engine/core/error.h"
#include "engine/scene/tcp_guess.h"

namespace vantor {
namespace {

using nlohmann::json;

// Messages name the field alone; the callers say which record it was in.
[[noreturn]] void fail(std::string_view field, std::string_view what) {
  throw Error(std::string(field) + ": " + std::string(what));
}

// Both bounds are inclusive. The finite test has to come first, since NaN would pass both range
// comparisons.
double number(const json& j, std::string_view field, double lo, double hi) {
  if (!j.is_number() || !std::isfinite(j.get<double>())) fail(field, "expected a number");
  const double v = j.get<double>();
  if (v < lo || v > hi) fail(field, "out of range");
  return v;
}

V3 vec(const json& j, std::string_view field) {
  if (!j.is_array() || j.size() != 3) fail(field, "expected 3 numbers");
  return {number(j[0], field, -1e9, 1e9), number(j[1], field, -1e9, 1e9), number(j[2], field, -1e9, 1e9)};
}

json vecJson(const V3& v) { return {v.x, v.y, v.z}; }
json poseJson(const Pose& p) { return {{"xyz", vecJson(p.xyz)}, {"rpy", vecJson(p.rpy)}}; }

Pose pose(const json& j, std::string_view field) {
  if (!j.is_object() || !j.contains("xyz") || !j.contains("rpy")) fail(field, "expected xyz and rpy");
  return {vec(j["xyz"], field), vec(j["rpy"], field)};
}

std::string text(const json& j, std::string_view field) {
  if (!j.is_string()) fail(field, "expected a text");
  return j.get<std::string>();
}

// The extension in lower case without its dot: "Torch.STL" gives "stl", a name without a dot gives
// an empty text.
std::string lowerExt(std::string_view file) {
  const size_t dot = file.rfind('.');
  return asciiLower(dot == std::string_view::npos ? std::string_view() : file.substr(dot + 1));
}

}  // namespace

bool Tool::hasColors() const {
  return mesh && std::any_of(mesh->groups.begin(), mesh->groups.end(), [](const MeshGroup& g) { return g.color.has_value(); });
}

double guessUnit(std::string_view file, const TriangleSoup& mesh) {
  if (lowerExt(file) == "dae") return 1;
  double across = 0;
  // The longest side of the bounding box decides: 250 units across gives 0.001 and so a 0.25 m
  // tool, while 0.25 units, or exactly 3, stays in metres.
  for (int k = 0; k < 3; ++k) across = std::max(across, double(mesh.max[k]) - mesh.min[k]);
  return across > 3 ? 0.001 : 1;
}

std::string toolNameOf(std::string_view file) {
  const size_t slash = file.find_last_of("/\\");
  std::string_view base = slash == std::string_view::npos ? file : file.substr(slash + 1);
  const size_t dot = base.rfind('.');
  // Only the last extension goes, so "parts/grip.v2.stl" becomes "grip.v2". A name that starts
  // with its only dot, such as ".stl", is kept whole rather than becoming empty.
  return std::string(dot == std::string_view::npos || dot == 0 ? base : base.substr(0, dot));
}

Tool readTool(std::string_view file, std::string bytes) {
  Tool t;
  // The bytes are parsed before they are moved into the record, and the mesh is measured before
  // its pointer is moved. Keep that order when adding steps here.
  auto mesh = std::make_shared<TriangleSoup>(parseMeshFile(file, bytes));
  if (mesh->triangles() == 0) throw Error(std::string(file) + ": no triangles");
  t.file = std::string(file);
  t.name = toolNameOf(file);
  t.buf = std::move(bytes);
  t.unit = guessUnit(file, *mesh);
  t.center = {(mesh->min[0] + mesh->max[0]) / 2.0, (mesh->min[1] + mesh->max[1]) / 2.0,
              (mesh->min[2] + mesh->max[2]) / 2.0};
  t.tcp = guessTcp(*mesh);
  t.mesh = std::move(mesh);
  return t;
}

json toJson(const Tool& t) {
  // pick, loose and grip are written as null when unset, which clears them on reading. vacDO is
  // left out instead, so reading such a record keeps the value the target already has.
  json j = {{"name", t.name},          {"file", t.file},           {"buf", base64Encode(t.buf)},
            {"unit", t.unit},          {"size", t.size},           {"mass", t.mass},
            {"color", t.color},        {"useColors", t.useColors}, {"tcp", poseJson(t.tcp)},
            {"pick", nullptr},         {"offW", vecJson(t.offW)},  {"offRef", t.offRef},
            {"loose", nullptr},        {"grip", nullptr}};
  if (t.pick) j["pick"] = vecJson(*t.pick);
  if (t.loose) j["loose"] = poseJson(*t.loose);
  if (t.grip) j["grip"] = *t.grip;
  if (t.vacDO) j["vacDO"] = *t.vacDO;
  return j;
}

void applyToolFields(Tool& target, const json& j) {
  if (!j.is_object()) throw Error("expected an object");
  // All checks work on a copy that replaces the target in the last line, so a throw halfway
  // through leaves the target as it was.
  Tool t = target;
  if (j.contains("name")) t.name = text(j["name"], "name");
  if (j.contains("unit")) {
    t.unit = number(j["unit"], "unit", 0, 1e9);
    // Exact comparison works because 0.001 read from JSON is the same double as the constant. The
    // range check before it only catches values far off.
    if (std::find(TOOL_UNITS.begin(), TOOL_UNITS.end(), t.unit) == TOOL_UNITS.end())
      fail("unit", "expected 1, 0.01, 0.001 or 0.0254");
  }
  if (j.contains("size")) t.size = number(j["size"], "size", 0.01, 100);
  if (j.contains("mass")) t.mass = number(j["mass"], "mass", 0, 1e6);
  if (j.contains("color")) {
    V3 c = vec(j["color"], "color");
    for (int k = 0; k < 3; ++k)
      if (c[k] < 0 || c[k] > 1) fail("color", "expected 3 numbers from 0 to 1");
    t.color = {c.x, c.y, c.z};
  }
  if (j.contains("useColors")) {
    if (!j["useColors"].is_boolean()) fail("useColors", "expected true or false");
    t.useColors = j["useColors"].get<bool>();
  }
  if (j.contains("tcp")) t.tcp = pose(j["tcp"], "tcp");
  // Null clears the picked point, whereas an absent key keeps it. loose, grip and vacDO follow the
  // same rule.
  if (j.contains("pick")) t.pick = j["pick"].is_null() ? std::nullopt : std::optional<V3>(vec(j["pick"], "pick"));
  if (j.contains("offW")) t.offW = vec(j["offW"], "offW");
  if (j.contains("offRef")) {
    t.offRef = text(j["offRef"], "offRef");
    if (t.offRef != "tool" && t.offRef != "world") fail("offRef", "expected \"tool\" or \"world\"");
  }
  if (j.contains("loose"))
    t.loose = j["loose"].is_null() ? std::nullopt : std::optional<Pose>(pose(j["loose"], "loose"));
  if (j.contains("grip"))
    t.grip = j["grip"].is_null() ? std::nullopt : std::optional<std::string>(text(j["grip"], "grip"));
  if (j.contains("vacDO")) {
    if (j["vacDO"].is_null()) {
      t.vacDO.reset();
    } else {
      const double v = number(j["vacDO"], "vacDO", 1, 7);
      // A value such as 2.5 is refused here, as the cast below would quietly turn it into 2.
      if (v != std::floor(v)) fail("vacDO", "expected a whole number from 1 to 7");
      t.vacDO = static_cast<int>(v);
    }
  }
  target = std::move(t);
}

void applyToolJson(Tool& t, const json& j) {
  try {
    applyToolFields(t, j);
  } catch (const Error& err) {
    throw Error(std::string("tool ") + err.what());
  }
}

Tool toolFromBytes(const json& j, std::string_view bytesField) {
  if (!j.is_object()) throw Error("expected an object");
  // Both keys are checked up front because operator[] on a const json must not be used with an
  // absent key.
  for (std::string_view need : {std::string_view("file"), bytesField})
    if (!j.contains(need)) fail(need, "missing");
  std::string bytes;
  try {
    bytes = base64Decode(text(j[bytesField], bytesField));
  } catch (const Error& err) {
    fail(bytesField, err.what());
  }
  return readTool(text(j["file"], "file"), std::move(bytes));
}

Tool toolFromJson(const json& j) {
  if (!j.is_object()) throw Error("tool: expected an object");
  Tool t = toolFromBytes(j, "buf");
  // Stored fields win over the guesses. A record without "unit" or "tcp" keeps what readTool
  // guessed from the mesh.
  applyToolJson(t, j);
  return t;
}

void renameTool(Tool& t, std::string_view name) {
  const size_t first = name.find_first_not_of(" \t");
  if (first == std::string_view::npos) {
    t.name = toolNameOf(t.file);
    return;
  }
  // Trims spaces and tabs at both ends, so "  Torch 2 " becomes "Torch 2". The search from the end
  // always finds a character, as the blank case has returned above.
  t.name = std::string(name.substr(first, name.find_last_not_of(" \t") - first + 1));
}

// With unit 0.001 and size 2 the scale is 0.002, so a TCP 120 file units out is 0.24 m from the
// flange.
V3 tcpOffset(const Tool& t) { return t.tcp.xyz * t.scale(); }

void setTcpOffset(Tool& t, const V3& metres) {
  // A scale of zero has no inverse, so the TCP then stays unchanged.
  if (t.scale() > 0) t.tcp.xyz = metres * (1 / t.scale());
}

}  // namespace vantor
