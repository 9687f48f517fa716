/*
 * Keeps a two-level JSON record of named booleans and makes widgets follow it. The constructor
 * lays the saved file over the defaults; from then on a change goes through set(), which updates
 * the record, writes the file and calls apply(). Widgets attached with bind() are shown or hidden
 * from the same lookup that on() gives to callers.
 */
#include "engine/shell/layout_switches.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "engine/core/atomic_file.h"

namespace vantor {

// nlohmann reads a braced list as an object when its elements are pairs that start with a string,
// so new entries must keep the {name, value} shape or the group turns into an array.
nlohmann::json LayoutSwitches::defaults() {
  return {{"docs", {{"program", true}, {"signals", true}, {"structure", true}, {"wizard", true}}},
          {"sb", {{"msg", true}, {"pick", true}, {"tcp", true}, {"frame", true}, {"robot", true}, {"tpl", true}}},
          {"vw", {{"toolbar", true}, {"folded", false}}}};
}

// An empty variable counts as unset. With only HOME=/home/user the result is
// /home/user/.config/vantor/studio.layout.json; with neither variable it is relative to the
// working directory.
std::filesystem::path LayoutSwitches::defaultFile() {
  const char* xdg = std::getenv("XDG_CONFIG_HOME");
  const char* home = std::getenv("HOME");
  const std::filesystem::path base = xdg && *xdg ? std::filesystem::path(xdg)
                                     : home && *home ? std::filesystem::path(home) / ".config"
                                                    : std::filesystem::path(".");
  return base / "vantor" / "studio.layout.json";
}

LayoutSwitches::LayoutSwitches(std::filesystem::path file) : file_(std::move(file)), record_(defaults()) {
  if (file_.empty()) return;
  std::ifstream in(file_);
  if (!in) return;
  std::stringstream text;
  text << in.rdbuf();
  // Exceptions are off, so malformed text gives a discarded value, which is not an object, and the
  // defaults stand.
  const nlohmann::json saved = nlohmann::json::parse(text.str(), nullptr, false);
  if (!saved.is_object()) return;
  for (auto group = saved.begin(); group != saved.end(); ++group) {
    if (!group.value().is_object()) continue;
    // Non-boolean values are passed over: {"docs": {"wizard": false}, "sb": 7} turns the wizard
    // tab off and leaves the rest at their defaults.
    for (auto sw = group.value().begin(); sw != group.value().end(); ++sw)
      if (sw.value().is_boolean()) record_[group.key()][sw.key()] = sw.value();
  }
}

// Unknown names and values that are not booleans read as off. find() is used because operator[] on
// a const object requires the key to exist.
bool LayoutSwitches::on(const std::string& group, const std::string& key) const {
  const auto g = record_.find(group);
  if (g == record_.end() || !g->is_object()) return false;
  const auto k = g->find(key);
  return k != g->end() && k->is_boolean() && k->get<bool>();
}

void LayoutSwitches::set(const std::string& group, const std::string& key, bool value) {
  record_[group][key] = value;
  save();
  apply();
}

void LayoutSwitches::bind(const std::string& group, const std::string& key, QWidget* w) {
  // The binding holds a QPointer, so a widget destroyed later is skipped by apply() and need not
  // be unbound. w itself must not be null here.
  bindings_.push_back({group, key, w});
  w->setVisible(on(group, key));
}

// Widgets come first, so the hooks see their new visibility. A hook must not add to the applied
// list, which is being iterated.
void LayoutSwitches::apply() {
  for (const Binding& b : bindings_)
    if (b.widget) b.widget->setVisible(on(b.group, b.key));
  for (const std::function<void()>& f : applied)
    if (f) f();
}

void LayoutSwitches::save() const {
  if (file_.empty()) return;
  try {
    std::filesystem::create_directories(file_.parent_path());
    writeFileAtomically(file_, record_.dump(2));
  } catch (const std::exception&) {
    // The layout is a convenience: the studio goes on with what it shows.
  }
}

}  // namespace vantor
