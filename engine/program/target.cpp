/*
 * Defines how names compare and which are allowed, finds targets by name, and converts targets to
 * and from JSON. Lookups, free names and duplicate checks all go through sameName, so two targets
 * differing only in case count as one. Reading is tolerant: a malformed optional field is dropped
 * and reported to the caller's problem list, and only an entry without a name string is lost
 * whole.
 */
#include "engine/program/target.h"

#include <cmath>

#include "engine/program/keywords.h"

namespace vantor {

// Folds only A-Z, whatever the locale; other bytes, such as those of accented letters, must be
// equal.
bool sameName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
    if (x != y) return false;
  }
  return true;
}

std::string lowerName(std::string_view s) {
  std::string out(s);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

// The pointer leads into the list, so don't keep it across changes to the list. If a list did hold
// a name twice, the first would be found.
const Target* tgt(const Targets& targets, std::string_view name) {
  for (const Target& t : targets)
    if (sameName(t.name, name)) return &t;
  return nullptr;
}

Target* tgt(Targets& targets, std::string_view name) {
  // The cast to const picks the overload above; without it this function would call itself.
  // Casting const away again is allowed because the caller's list is not const.
  return const_cast<Target*>(tgt(static_cast<const Targets&>(targets), name));
}

std::string nextName(const Targets& targets) {
  // Fills gaps: with P1 and p3 present the result is P2, and a lower-case p2 would count as taken
  // too.
  for (size_t i = 1;; ++i) {
    std::string name = "P" + std::to_string(i);
    if (!tgt(targets, name)) return name;
  }
}

namespace {

bool isWordName(std::string_view s) {
  if (s.empty()) return false;
  auto alpha = [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'; };
  if (!alpha(s[0])) return false;
  for (char c : s)
    if (!alpha(c) && !(c >= '0' && c <= '9')) return false;
  return true;
}

bool isLanguageWord(std::string_view name) {
  std::string k = lowerName(name);
  if (isKeyword(k) || k == "wobj0" || k == "tool0") return true;
  // Refuses z followed by digits alone, the form of zone names such as z1. "z10" is a language
  // word, while "z" and "z1a" remain free.
  return k.size() > 1 && k[0] == 'z' && k.find_first_not_of("0123456789", 1) == std::string::npos;
}

// All or nothing: a wrong length, or one entry that is not a finite number, rejects the whole
// vector.
std::optional<V3> v3From(const nlohmann::ordered_json& j) {
  if (!j.is_array() || j.size() != 3) return std::nullopt;
  double v[3];
  for (int i = 0; i < 3; ++i) {
    if (!j[i].is_number()) return std::nullopt;
    v[i] = j[i].get<double>();
    if (!std::isfinite(v[i])) return std::nullopt;
  }
  return V3{v[0], v[1], v[2]};
}

// The optional field key of object j, when it is present and not null.
const nlohmann::ordered_json* field(const nlohmann::ordered_json& j, const char* key) {
  // Null is treated like a missing key, so the reader reports no problem for it.
  auto it = j.find(key);
  return it == j.end() || it->is_null() ? nullptr : &*it;
}

// Reports what a target's reader dropped, prefixed with the target it belongs to.
struct TargetProblems {
  // Null when the caller wants no reports; fields are then dropped silently.
  RecordProblems* out;
  std::string prefix;
  void add(const std::string& msg) const {
    if (out) out->push_back(prefix + msg);
  }
};

std::optional<Pose> poseFrom(const nlohmann::ordered_json& p) {
  if (!p.is_object()) return std::nullopt;
  // value() throws on anything but an object, hence the check before it. A missing key yields
  // null, which v3From rejects, so a pose with only one half is refused.
  auto xyz = v3From(p.value("xyz", nlohmann::ordered_json()));
  auto rpy = v3From(p.value("rpy", nlohmann::ordered_json()));
  if (!xyz || !rpy) return std::nullopt;
  return Pose{*xyz, *rpy};
}

std::optional<TaughtOrientation> taughtFrom(const nlohmann::ordered_json& o) {
  if (!o.is_object()) return std::nullopt;
  auto rpy = v3From(o.value("rpy", nlohmann::ordered_json()));
  auto wref = v3From(o.value("wref", nlohmann::ordered_json()));
  if (!rpy || !wref) return std::nullopt;
  return TaughtOrientation{*rpy, *wref};
}

nlohmann::ordered_json v3Json(const V3& v) { return {v.x, v.y, v.z}; }

}  // namespace

// taken is a phrase with its article that goes into the message: "a target" gives "There is
// already a target called P1". The form of the name is judged first, so that message appears only
// for an otherwise usable name.
std::optional<std::string> nameProblem(std::string_view name, std::optional<std::string_view> taken) {
  std::string n(name);
  if (!isWordName(name))
    return "“" + n + "” can’t be used: use letters, digits and _, starting with a letter (no spaces)";
  if (isLanguageWord(name)) return "“" + n + "” is a word of the program language: choose another name";
  if (taken) return "There is already " + std::string(*taken) + " called " + n;
  return std::nullopt;
}

nlohmann::ordered_json targetJson(const Target& t) {
  nlohmann::ordered_json j;
  j["name"] = t.name;
  nlohmann::ordered_json q = nlohmann::ordered_json::object();
  for (const auto& [joint, v] : t.q) q[joint] = v;
  j["q"] = q;
  j["wobj"] = t.wobj;
  // Braced pairs that start with a string become a JSON object, whereas the three numbers in
  // v3Json become an array. Unset optional fields are left out rather than written as null.
  if (t.pose) j["pose"] = {{"xyz", v3Json(t.pose->xyz)}, {"rpy", v3Json(t.pose->rpy)}};
  if (t.wref) j["wref"] = v3Json(*t.wref);
  if (t.taught) j["taught"] = {{"rpy", v3Json(t.taught->rpy)}, {"wref", v3Json(t.taught->wref)}};
  return j;
}

std::string jsonTypeName(const nlohmann::ordered_json& v) {
  if (v.is_null()) return "null";
  if (v.is_boolean()) return "a boolean";
  if (v.is_number()) return "a number";
  if (v.is_string()) return "a string";
  if (v.is_array()) return "an array";
  return "an object";
}

// Fails only for a missing or non-string name. Other bad fields keep the Target's defaults, and
// each is reported under the target's name when problems is given.
std::optional<Target> targetFromJson(const nlohmann::ordered_json& j, RecordProblems* problems) {
  if (!j.is_object() || !j.contains("name") || !j["name"].is_string()) return std::nullopt;
  Target t;
  t.name = j["name"].get<std::string>();
  const TargetProblems report{problems, "target \"" + t.name + "\": "};
  if (const auto* q = field(j, "q")) {
    if (!q->is_object())
      report.add("\"q\" must be an object of joint values, not " + jsonTypeName(*q));
    else
      for (const auto& [joint, v] : q->items()) {
        // Joints are judged one by one, so a bad value loses only its own entry and the rest of q
        // is kept.
        if (v.is_number() && std::isfinite(v.get<double>()))
          t.q.set(joint, v.get<double>());
        else
          report.add("\"q\".\"" + joint + "\" must be a finite number");
      }
  }
  if (const auto* w = field(j, "wobj")) {
    if (!w->is_string())
      report.add("\"wobj\" must be a string, not " + jsonTypeName(*w));
    else if (!w->get<std::string>().empty())
      t.wobj = w->get<std::string>();
  }
  if (const auto* p = field(j, "pose")) {
    t.pose = poseFrom(*p);
    if (!t.pose) report.add("\"pose\" must hold \"xyz\" and \"rpy\", three finite numbers each");
  }
  if (const auto* w = field(j, "wref")) {
    t.wref = v3From(*w);
    if (!t.wref) report.add("\"wref\" must be three finite numbers");
  }
  if (const auto* o = field(j, "taught")) {
    t.taught = taughtFrom(*o);
    if (!t.taught) report.add("\"taught\" must hold \"rpy\" and \"wref\", three finite numbers each");
  }
  return t;
}

nlohmann::ordered_json targetsJson(const Targets& targets) {
  nlohmann::ordered_json out = nlohmann::ordered_json::array();
  for (const Target& t : targets) out.push_back(targetJson(t));
  return out;
}

Targets targetsFromJson(const nlohmann::ordered_json& j, RecordProblems* problems) {
  Targets out;
  if (!j.is_array()) return out;
  // The order of the array is kept. Problems count from 1, so a bad entry at index 0 is reported
  // as "target 1".
  for (size_t i = 0; i < j.size(); ++i) {
    std::optional<Target> t = targetFromJson(j[i], problems);
    if (!t) {
      if (problems)
        problems->push_back(
            "target " + std::to_string(i + 1) +
            (j[i].is_object() ? " has no \"name\" string" : " must be an object, not " + jsonTypeName(j[i])));
    } else if (!tgt(out, t->name)) {
      out.push_back(std::move(*t));
    }
  }
  return out;
}

}  // namespace vantor
