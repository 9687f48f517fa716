/*
 * Writes a robot's program as JSON and reads it back leniently. openProgramFile sorts a file's
 * content into plain text or a JSON object, and readRecord takes the usable fields of such an
 * object and collects a problem for each wrong one. The caller decides what problems mean:
 * Program::load logs them and goes on, refuseProblems throws.
 */
#include "engine/program/program_record.h"

#include <algorithm>
#include <cmath>

#include "engine/core/error.h"
#include "engine/program/zones.h"

namespace vantor {

nlohmann::ordered_json recordJson(const ProgramRecord& r) {
  nlohmann::ordered_json j;
  j["text"] = r.text;
  j["targets"] = targetsJson(r.targets);
  j["frames"] = r.frames;
  j["loop"] = r.loop;
  return j;
}

namespace {

// Truthiness of a stored value, as the files written by other versions may hold any JSON there.
bool truthy(const nlohmann::ordered_json& v) {
  // Follows JavaScript's rules: false, 0, NaN, null and "" are false, while an empty array or
  // object and the string "false" are true.
  if (v.is_boolean()) return v.get<bool>();
  if (v.is_number()) {
    double d = v.get<double>();
    return d != 0 && !std::isnan(d);
  }
  if (v.is_string()) return !v.get<std::string>().empty();
  return v.is_object() || v.is_array();
}

bool isWordChar(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

bool endsWithNoCase(std::string_view s, std::string_view suffix) {
  return s.size() >= suffix.size() && sameName(s.substr(s.size() - suffix.size()), suffix);
}

}  // namespace

RecordLoad readRecord(const nlohmann::ordered_json& o) {
  RecordLoad r;
  if (!o.is_object()) {
    r.problems.push_back("a program record must be an object, not " + jsonTypeName(o));
    return r;
  }
  // A null field counts as absent and gives no problem, here and for targets and frames.
  if (auto t = o.find("text"); t != o.end() && !t->is_null()) {
    if (t->is_string())
      r.text = t->get<std::string>();
    else
      r.problems.push_back("\"text\" must be a string, not " + jsonTypeName(*t));
  }
  if (auto t = o.find("targets"); t != o.end() && !t->is_null()) {
    if (t->is_array())
      r.targets = targetsFromJson(*t, &r.problems);
    else
      r.problems.push_back("\"targets\" must be an array, not " + jsonTypeName(*t));
  }
  // Only the type of frames is checked; its content goes nowhere.
  if (auto f = o.find("frames"); f != o.end() && !f->is_null() && !f->is_array())
    r.problems.push_back("\"frames\" must be an array, not " + jsonTypeName(*f));
  if (auto l = o.find("loop"); l != o.end()) r.loop = truthy(*l);
  return r;
}

void refuseProblems(std::string_view fileName, const RecordProblems& problems) {
  if (problems.empty()) return;
  // Three problems give the first one followed by " (and 2 more)".
  const std::string more = problems.size() > 1 ? " (and " + std::to_string(problems.size() - 1) + " more)" : "";
  throw Error(std::string(fileName) + ": " + problems.front() + more);
}

const Targets& targetsOf(bool active, const Targets& live, const ProgramRecord* stored) {
  // Static because the function returns a reference, which must outlive the call.
  static const Targets kNone;
  if (active) return live;
  return stored ? stored->targets : kNone;
}

std::string programFileName(std::string_view stationName, std::string_view modelName) {
  std::string_view name = !stationName.empty() ? stationName : !modelName.empty() ? modelName : "program";
  std::string out;
  for (size_t i = 0; i < name.size();) {
    if (isWordChar(name[i])) {
      out.push_back(name[i++]);
      continue;
    }
    // One "_" stands for the whole run, so "MX58 - left" gives "MX58_left.program.json". Only
    // ASCII letters, digits and _ are kept; the bytes of an accented letter join the run.
    out.push_back('_');
    while (i < name.size() && !isWordChar(name[i])) ++i;
  }
  return out + ".program.json";
}

std::string programFileText(const ProgramRecord& r, std::string_view modelName) {
  nlohmann::ordered_json j;
  j["robot"] = std::string(modelName);
  j["app"] = "Vantor";
  const nlohmann::ordered_json record = recordJson(r);
  // The record is copied key by key behind robot and app because ordered_json keeps insertion
  // order. readRecord does not look at those two keys.
  for (const auto& [key, value] : record.items()) j[key] = value;
  return j.dump(2);
}

std::variant<std::string, nlohmann::ordered_json> openProgramFile(std::string_view fileName, std::string_view content) {
  // These files are returned unparsed, so even JSON inside a ".TXT" file becomes program text.
  if (endsWithNoCase(fileName, ".txt") || endsWithNoCase(fileName, ".mod")) return std::string(content);
  nlohmann::ordered_json j;
  try {
    j = nlohmann::ordered_json::parse(content);
  } catch (const nlohmann::json::exception& e) {
    // The reader's message without its "[json.exception…] " tag.
    std::string_view why = e.what();
    // "[tag] reason" becomes "reason". Without a "] " the sum npos + 2 wraps round to 1, and only
    // the bracket goes.
    if (why.starts_with('[')) why.remove_prefix(std::min(why.size(), why.find("] ") + 2));
    throw Error("Not a program file: " + std::string(why));
  }
  if (!j.is_object()) throw Error("Not a program file: the file holds no program record");
  return j;
}

void TeachTemplate::repair(const std::vector<std::string>& wobjs) {
  if (op != "movel" && op != "movej") op = "movel";
  // Written as a negation so that NaN, for which every comparison is false, also becomes 1.
  if (!(speed >= 1)) speed = 1;
  if (!zoneRadius(zone)) zone = "fine";
  // wobj0 is accepted without being listed in wobjs.
  if (!sameName(wobj, "wobj0")) {
    bool known = false;
    for (const std::string& w : wobjs) known = known || sameName(w, wobj);
    if (!known) wobj = "wobj0";
  }
}

}  // namespace vantor
