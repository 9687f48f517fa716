/*
 * Reads program files and target lists, and hands their problems to refuseProblems together with
 * the path. readProgramFile branches on what openProgramFile returns: plain text becomes a record
 * without targets or work objects, while JSON goes through readRecord and then workObjects. The
 * problems of both end up in one list, so a bad work object doesn't hide the ones after it.
 */
#include "tools/cli/program_input.h"

#include <cmath>
#include <filesystem>

#include "engine/core/error.h"
#include "tools/cli/kin_args.h"
#include "tools/cli/robot_input.h"

namespace vantor::cli {
namespace {

// A missing or null key gives a default V3, which counts as valid; nullopt means the key is
// present but isn't three finite numbers.
std::optional<V3> triple(const nlohmann::ordered_json& o, const char* key) {
  const auto it = o.find(key);
  if (it == o.end() || it->is_null()) return V3{};
  if (!it->is_array() || it->size() != 3) return std::nullopt;
  double v[3];
  for (size_t i = 0; i < 3; ++i) {
    if (!(*it)[i].is_number() || !std::isfinite((*it)[i].get<double>())) return std::nullopt;
    v[i] = (*it)[i].get<double>();
  }
  return V3{v[0], v[1], v[2]};
}

// The record's work objects: each a name with its world pose, and for a conveyor work object the
// id of its conveyor.
std::vector<WorkObject> workObjects(const nlohmann::ordered_json& o, RecordProblems& problems) {
  std::vector<WorkObject> out;
  const auto f = o.find("frames");
  if (f == o.end() || !f->is_array()) return out;
  for (size_t i = 0; i < f->size(); ++i) {
    const nlohmann::ordered_json& w = (*f)[i];
    if (!w.is_object() || !w.contains("name") || !w["name"].is_string()) {
      // Counted from one: a bad second entry is reported as work object 2.
      problems.push_back("work object " + std::to_string(i + 1) + " must be an object with a \"name\" string");
      continue;
    }
    WorkObject u;
    u.name = w["name"].get<std::string>();
    for (auto [key, into] : {std::pair{"xyz", &u.xyz}, std::pair{"rpy", &u.rpy}}) {
      if (std::optional<V3> v = triple(w, key))
        *into = *v;
      else
        problems.push_back("work object \"" + u.name + "\": \"" + key + "\" must be three finite numbers");
    }
    // A conveyor work object names its conveyor by the scene object's id.
    if (w.contains("conv")) {
      // 0, -3, 2.5 and "4" are all refused; without the key, conv keeps its default.
      if (w["conv"].is_number_integer() && w["conv"].get<int>() > 0)
        u.conv = w["conv"].get<int>();
      else
        problems.push_back("work object \"" + u.name + "\": \"conv\" must be a scene object id");
    }
    // Kept even after a bad field, since the problem list decides whether the file is refused.
    out.push_back(std::move(u));
  }
  return out;
}

}  // namespace

ProgramFile readProgramFile(const std::string& path) {
  auto opened = openProgramFile(std::filesystem::path(path).filename().string(), readFileText(path));
  if (auto* plain = std::get_if<std::string>(&opened)) return {{std::move(*plain), std::nullopt, false, {}}, {}};
  const nlohmann::ordered_json& o = std::get<nlohmann::ordered_json>(opened);
  ProgramFile out{readRecord(o), {}};
  // This must run before refuseProblems, or problems in the work objects would go unreported.
  out.wobjs = workObjects(o, out.record.problems);
  refuseProblems(path, out.record.problems);
  return out;
}

Targets readTargetsFile(const std::string& path) {
  const nlohmann::ordered_json j = readJsonFile(path);
  if (!j.is_array()) throw Error(path + " must hold a JSON array of targets");
  RecordProblems problems;
  Targets targets = targetsFromJson(j, &problems);
  refuseProblems(path, problems);
  return targets;
}

}  // namespace vantor::cli
