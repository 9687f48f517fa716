#pragma once
// The window layout as data: groups of on/off switches (quick access buttons, document tabs, status
// bar items, station browser, bottom section tabs, program editor, signal analyzer, structure
// document, block programming, view toolbar) and the top-level values statusBar, ribbonMin and paneW. A saved
// record is merged over the defaults, so a file from an older build still works: a group's saved
// switches replace the defaults one by one, switches this build does not know are kept (a newer
// build wrote them), missing ones take the default; a top-level value is taken only for a key the
// defaults have. A saved value of the wrong kind counts as missing. The shell's Layout
// applies the record to the window.
#include <string>

#include <nlohmann/json.hpp>

namespace vantor {

class LayoutRecord {
public:
  static constexpr const char* settingKey = "studio.layout";
  static constexpr int defaultPaneW = 340;

  // The defaults.
  LayoutRecord();
  static const nlohmann::ordered_json& defaults();
  // saved (anything: a non-object counts as empty) merged over the defaults.
  static LayoutRecord merged(const nlohmann::json& saved);
  // Whether the defaults have that switch (key empty: a top-level value).
  static bool known(const std::string& group, const std::string& key = {});

  // A switch's value; top-level values with key empty. A switch the record lacks reads true.
  bool on(const std::string& group, const std::string& key = {}) const;
  const nlohmann::ordered_json* value(const std::string& group, const std::string& key = {}) const;
  // Throws Error "no layout switch {group} {key}" for one the defaults lack, and
  // "{group} {key}: expected …" for a value of the wrong kind.
  void set(const std::string& group, const std::string& key, const nlohmann::json& v);
  // Turns a switch over; answers its new state.
  bool flip(const std::string& group, const std::string& key = {});

  // A value as a script or command line writes it: on, off, a width in pixels, or a text.
  static nlohmann::json parseValue(const std::string& text);

  int paneW() const;
  // The program editor's text size: "sm", "md" or "lg".
  std::string peSize() const;

  const nlohmann::ordered_json& json() const { return data_; }
  bool operator==(const LayoutRecord& o) const { return data_ == o.data_; }

private:
  nlohmann::ordered_json data_;
};

}  // namespace vantor
