#pragma once
// The studio's persistent settings: one JSON object of key → value in settings.json of the per-user
// config folder ($VANTOR_CONFIG_DIR, else $XDG_CONFIG_HOME/vantor, else ~/.config/vantor). The file is
// read once; every change rewrites it whole through a temporary file, so a crash or a full disk never
// leaves half a file, and a failed write leaves the previous file as it was. A missing or unreadable
// file reads as no settings.
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/store.h"

namespace vantor {

class SettingsFile : public PersistentSettings {
public:
  // file: where the settings live; empty keeps them in memory only (nothing is written).
  explicit SettingsFile(std::filesystem::path file);
  // settings.json in the config folder the environment names.
  static std::filesystem::path defaultPath();

  std::optional<nlohmann::json> get(const std::string& key) const;
  // Sets and writes at once; the value stays set for this run even when the write fails (the
  // Error "cannot write {path}: {reason}" is thrown after).
  void set(const std::string& key, nlohmann::json value);

  std::vector<std::string> keys() const override;
  // Removes and writes; throws as set does.
  void remove(const std::string& key) override;

  const std::filesystem::path& path() const { return file_; }

private:
  void write() const;

  std::filesystem::path file_;
  nlohmann::json values_ = nlohmann::json::object();
};

}  // namespace vantor
