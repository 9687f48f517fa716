/*
 * Keeps session values in a map, handing out copies and overwriting on set, and clears old
 * persistent keys.
 */
#include "engine/core/store.h"

namespace vantor {

std::optional<nlohmann::json> Store::get(std::string_view key) const {
  auto it = values_.find(key);
  if (it == values_.end()) return std::nullopt;
  return it->second;
}

void Store::set(std::string key, nlohmann::json value) { values_.insert_or_assign(std::move(key), std::move(value)); }

void removeLegacySettings(PersistentSettings& settings) {
  // The loop walks a returned list of keys, so removing settings does not disturb it.
  for (const std::string& key : settings.keys()) {
    if (key.starts_with("wb.")) settings.remove(key);
  }
}

}  // namespace vantor
