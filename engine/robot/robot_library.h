#pragma once
// The robot library: every robot this run knows (the built-in ones and those of the open station)
// and which of them is active. App fills and switches it; the modules above the robot floor read
// it to find the station's robots.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/robot/builtin.h"
#include "engine/robot/robot_instance.h"

namespace vantor {

struct LibraryEntry {
  std::string key;                      // "builtin:{id}", or the instance id with "#2", "#3" … when taken
  std::string name;                     // shown for the robot
  const BuiltinDef* def = nullptr;      // built-in robots: the instance is built from it on first use
  std::unique_ptr<RobotInstance> rb;    // absent until loaded
  std::optional<nlohmann::json> prog;   // its program, kept while another robot is active
  bool hidden = false;                  // set by the station
  // Fields of the station's robot record that no module of this build reads (those of later
  // builds), written back as they came.
  nlohmann::json carried = nlohmann::json::object();
};

struct RobotLibrary {
  std::vector<LibraryEntry> entries;
  std::optional<std::string> currentKey;  // the active entry

  LibraryEntry* entry(const std::string& key);
  const LibraryEntry* entry(const std::string& key) const;
  // The active entry; null when none is active.
  LibraryEntry* current();
  const LibraryEntry* current() const;
  // The active robot's instance; null when none is active or it is not built yet.
  RobotInstance* active();
  const RobotInstance* active() const;
};

}  // namespace vantor
