#pragma once
// The window layout's switches that the document tabs, the status bar and the view bar follow:
// groups of named booleans with their defaults, kept in a settings file. A saved group is merged
// over the defaults switch by switch (a switch missing from the file keeps its default, one the
// defaults lack is kept), so a file from an older build shows what it did not know about. Every
// change is saved at once through a crash-safe write; a file that cannot be read counts as empty
// and a failed save is ignored.
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <QPointer>
#include <QWidget>
#include <nlohmann/json.hpp>

namespace vantor {

class LayoutSwitches {
public:
  // The switches and their defaults, by group.
  static nlohmann::json defaults();
  // $XDG_CONFIG_HOME/vantor/studio.layout.json (by default under ~/.config).
  static std::filesystem::path defaultFile();

  // Reads file (empty: nothing is read or saved).
  explicit LayoutSwitches(std::filesystem::path file = {});

  bool on(const std::string& group, const std::string& key) const;
  void set(const std::string& group, const std::string& key, bool value);
  void flip(const std::string& group, const std::string& key) { set(group, key, !on(group, key)); }
  // w is shown while the switch is on (applied at once and on every apply()).
  void bind(const std::string& group, const std::string& key, QWidget* w);
  void apply();
  // Run after every apply, for what is not a plain widget.
  std::vector<std::function<void()>> applied;

  const nlohmann::json& record() const { return record_; }

private:
  void save() const;

  struct Binding {
    std::string group, key;
    QPointer<QWidget> widget;
  };
  std::filesystem::path file_;
  nlohmann::json record_;
  std::vector<Binding> bindings_;
};

}  // namespace vantor
