/*
 * Holds the layout as a JSON tree whose defaults double as its schema: their keys say which
 * switches exist, their value types what each accepts. Loading goes through merged(), which skips
 * values that do not fit, while set() throws for them. Readers go through value() and fall back
 * when it finds nothing usable.
 */
#include "engine/core/layout_record.h"

#include "engine/core/error.h"

namespace vantor {

namespace {

using ojson = nlohmann::ordered_json;

ojson switches(std::initializer_list<const char*> keys, bool on = true) {
  ojson g = ojson::object();
  for (const char* k : keys) g[k] = on;
  return g;
}

bool isSize(const nlohmann::json& v) { return v.is_string() && (v == "sm" || v == "md" || v == "lg"); }

// Whether v may stand where the default d stands.
bool fits(const ojson& d, const nlohmann::json& v) {
  if (d.is_boolean()) return v.is_boolean();
  // The upper bound keeps every accepted width within int, which paneW() casts to.
  if (d.is_number()) return v.is_number() && v.get<double>() >= 0 && v.get<double>() < 1e6;
  if (d.is_string()) return isSize(v);
  return false;
}

}  // namespace

const ojson& LayoutRecord::defaults() {
  // Built once, on the first call, and shared by reference afterwards.
  static const ojson d = [] {
    ojson r = ojson::object();
    r["qa"] = {{"save", false}, {"undo", true}, {"redo", true}, {"run", false}, {"stop", false}};
    r["docs"] = switches({"program", "signals", "structure", "wizard"});
    r["sb"] = switches({"msg", "pick", "tcp", "frame", "robot", "tpl"});
    r["br"] = switches({"bar"});
    r["dr"] = switches({"console", "plots", "kin", "readouts"});
    r["pe"] = switches({"gutter", "colors", "cmds", "status"});
    r["pe"]["size"] = "md";
    r["sa"] = switches({"toolbar", "legend", "grid"});
    r["st"] = switches({"tree", "ed", "view", "search", "values", "legend"});
    r["wz"] = switches({"code"});
    r["vw"] = {{"toolbar", true}, {"folded", false}};
    // Entries that are not objects are the top-level values; known(), value() and merged() tell
    // them from groups by that alone.
    r["statusBar"] = true;
    r["ribbonMin"] = false;
    r["paneW"] = defaultPaneW;
    return r;
  }();
  return d;
}

LayoutRecord::LayoutRecord() : data_(defaults()) {}

LayoutRecord LayoutRecord::merged(const nlohmann::json& saved) {
  LayoutRecord r;
  if (!saved.is_object()) return r;
  // def refers into r.data_, so assigning to it edits the result. Saved {"pe": {"size": "xl",
  // "new": 1}, "paneW": -5} leaves size at "md" and paneW at 340, but keeps "new" unchecked.
  for (auto& [name, def] : r.data_.items()) {
    auto it = saved.find(name);
    if (it == saved.end()) continue;
    if (!def.is_object()) {
      if (fits(def, *it)) def = *it;
      continue;
    }
    if (!it->is_object()) continue;
    for (const auto& sw : it->items()) {
      auto known = def.find(sw.key());
      if (known == def.end() || fits(*known, sw.value())) def[sw.key()] = sw.value();
    }
  }
  return r;
}

bool LayoutRecord::known(const std::string& group, const std::string& key) {
  const ojson& d = defaults();
  auto g = d.find(group);
  if (g == d.end()) return false;
  // A group named without a key is not a switch: "pe" alone is unknown, "paneW" alone is known.
  if (key.empty()) return !g->is_object();
  return g->is_object() && g->contains(key);
}

// Null for a missing entry and for a group asked for without a key; otherwise a pointer into
// data_.
const ojson* LayoutRecord::value(const std::string& group, const std::string& key) const {
  auto g = data_.find(group);
  if (g == data_.end()) return nullptr;
  if (key.empty()) return g->is_object() ? nullptr : &*g;
  if (!g->is_object()) return nullptr;
  auto v = g->find(key);
  return v == g->end() ? nullptr : &*v;
}

bool LayoutRecord::on(const std::string& group, const std::string& key) const {
  const ojson* v = value(group, key);
  // Values that are not booleans read true as well, so on("paneW") is true whatever the width.
  return !v || !v->is_boolean() || v->get<bool>();
}

void LayoutRecord::set(const std::string& group, const std::string& key, const nlohmann::json& v) {
  // Must come first: the lookups below would add a missing key to data_, and are undefined on the
  // const defaults.
  if (!known(group, key)) throw Error("no layout switch " + group + (key.empty() ? "" : " " + key));
  ojson& slot = key.empty() ? data_[group] : data_[group][key];
  if (!fits(defaults()[group].is_object() ? defaults()[group][key] : defaults()[group], v)) {
    const char* what = slot.is_boolean() ? "on or off" : slot.is_number() ? "a width in pixels" : "sm, md or lg";
    throw Error(group + (key.empty() ? "" : " " + key) + ": expected " + what);
  }
  slot = v;
}

bool LayoutRecord::flip(const std::string& group, const std::string& key) {
  // For a width or size on() gives true, so set() receives false and throws.
  const bool now = !on(group, key);
  set(group, key, now);
  return now;
}

nlohmann::json LayoutRecord::parseValue(const std::string& v) {
  if (v == "on" || v == "off") return v == "on";
  // At most six digits, so stoi cannot overflow and 999999 still passes fits(); "1000000" and "-5"
  // stay text, which set() refuses as a width.
  if (!v.empty() && v.size() < 7 && v.find_first_not_of("0123456789") == std::string::npos) return std::stoi(v);
  return v;
}

int LayoutRecord::paneW() const {
  const ojson* v = value("paneW");
  // A fractional width is truncated: 340.7 gives 340.
  return v && v->is_number() ? int(v->get<double>()) : defaultPaneW;
}

std::string LayoutRecord::peSize() const {
  const ojson* v = value("pe", "size");
  return v && isSize(*v) ? v->get<std::string>() : "md";
}

}  // namespace vantor
