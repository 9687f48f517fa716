#pragma once
// Session settings: a map from key to any JSON value that starts empty at every start (every
// reload starts from defaults). Keys in use: robot, theme, metric, display, drawer, panel, rbTab,
// and "prog:" + a robot id. Settings that must survive a restart keep their own persistent storage.
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace vantor {

class Store {
public:
  // The session value, or nothing when the key was never set.
  std::optional<nlohmann::json> get(std::string_view key) const;
  void set(std::string key, nlohmann::json value);

private:
  std::map<std::string, nlohmann::json, std::less<>> values_;
};

// The persistent settings of the host platform, as far as the engine touches them.
class PersistentSettings {
public:
  virtual ~PersistentSettings() = default;
  virtual std::vector<std::string> keys() const = 0;
  virtual void remove(const std::string& key) = 0;
};

// Deletes every persistent setting whose key begins with "wb." (left by earlier builds); run once
// at start.
void removeLegacySettings(PersistentSettings& settings);

}  // namespace vantor
