#include "engine/program/target.h"

#include <cmath>

#include "engine/program/keywords.h"

namespace vantor {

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

const Target* tgt(const Targets& targets, std::string_view name) {
  for (const Target& t : targets)
    if (sameName(t.name, name)) return &t;
  return nullptr;
}

Target* tgt(Targets& targets, std::string_view name) {
  return const_cast<Target*>(tgt(static_cast<const Targets&>(targets), name));
}

std::string nextName(const Targets& targets) {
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
  return k.size() > 1 && k[0] == 'z' && k.find_first_not_of("0123456789", 1) == std::string::npos;
}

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

nlohmann::ordered_json v3Json(const V3& v) { return {v.x, v.y, v.z}; }

}  // namespace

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
  if (t.pose) j["pose"] = {{"xyz", v3Json(t.pose->xyz)}, {"rpy", v3Json(t.pose->rpy)}};
  if (t.wref) j["wref"] = v3Json(*t.wref);
  if (t.taught) j["taught"] = {{"rpy", v3Json(t.taught->rpy)}, {"wref", v3Json(t.taught->wref)}};
  return j;
}

std::optional<Target> targetFromJson(const nlohmann::ordered_json& j) {
  if (!j.is_object() || !j.contains("name") || !j["name"].is_string()) return std::nullopt;
  Target t;
  t.name = j["name"].get<std::string>();
  if (auto q = j.find("q"); q != j.end() && q->is_object())
    for (const auto& [joint, v] : q->items())
      if (v.is_number() && std::isfinite(v.get<double>())) t.q.set(joint, v.get<double>());
  if (auto w = j.find("wobj"); w != j.end() && w->is_string() && !w->get<std::string>().empty())
    t.wobj = w->get<std::string>();
  if (auto p = j.find("pose"); p != j.end() && p->is_object()) {
    auto xyz = v3From(p->value("xyz", nlohmann::ordered_json()));
    auto rpy = v3From(p->value("rpy", nlohmann::ordered_json()));
    if (xyz && rpy) t.pose = Pose{*xyz, *rpy};
  }
  if (auto w = j.find("wref"); w != j.end()) t.wref = v3From(*w);
  if (auto o = j.find("taught"); o != j.end() && o->is_object()) {
    auto rpy = v3From(o->value("rpy", nlohmann::ordered_json()));
    auto wref = v3From(o->value("wref", nlohmann::ordered_json()));
    if (rpy && wref) t.taught = TaughtOrientation{*rpy, *wref};
  }
  return t;
}

nlohmann::ordered_json targetsJson(const Targets& targets) {
  nlohmann::ordered_json out = nlohmann::ordered_json::array();
  for (const Target& t : targets) out.push_back(targetJson(t));
  return out;
}

Targets targetsFromJson(const nlohmann::ordered_json& j) {
  Targets out;
  if (!j.is_array()) return out;
  for (const auto& e : j)
    if (auto t = targetFromJson(e); t && !tgt(out, t->name)) out.push_back(std::move(*t));
  return out;
}

}  // namespace vantor
