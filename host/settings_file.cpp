/*
 * Keeps settings in one in-memory JSON object, filled from the file by the constructor and written
 * back in full after a change. Reads are answered from memory alone, so edits made to the file by
 * others during the run are not seen.
 */
#include "host/settings_file.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "engine/core/atomic_file.h"

namespace vantor {

namespace fs = std::filesystem;

namespace {

// A variable set to an empty string counts as unset, so the next choice applies.
std::optional<fs::path> envDir(const char* name) {
  const char* v = std::getenv(name);
  if (!v || !*v) return std::nullopt;
  return fs::path(v);
}

}  // namespace

fs::path SettingsFile::defaultPath() {
  if (auto dir = envDir("VANTOR_CONFIG_DIR")) return *dir / "settings.json";
  if (auto dir = envDir("XDG_CONFIG_HOME")) return *dir / "vantor" / "settings.json";
  return envDir("HOME").value_or(fs::current_path()) / ".config" / "vantor" / "settings.json";
}

SettingsFile::SettingsFile(fs::path file) : file_(std::move(file)) {
  if (file_.empty()) return;
  std::ifstream in(file_, std::ios::binary);
  if (!in) return;
  std::stringstream text;
  text << in.rdbuf();
  // With exceptions off, broken JSON gives a discarded value, which is not an object, so values_
  // stays empty.
  nlohmann::json doc = nlohmann::json::parse(text.str(), nullptr, false);
  if (doc.is_object()) values_ = std::move(doc);
}

std::optional<nlohmann::json> SettingsFile::get(const std::string& key) const {
  auto it = values_.find(key);
  if (it == values_.end()) return std::nullopt;
  return *it;
}

void SettingsFile::set(const std::string& key, nlohmann::json value) {
  values_[key] = std::move(value);
  write();
}

std::vector<std::string> SettingsFile::keys() const {
  std::vector<std::string> out;
  for (const auto& item : values_.items()) out.push_back(item.key());
  return out;
}

void SettingsFile::remove(const std::string& key) {
  // erase answers the number of keys removed, so a missing key causes no write.
  if (values_.erase(key)) write();
}

void SettingsFile::write() const {
  if (file_.empty()) return;
  std::error_code ec;
  fs::create_directories(file_.parent_path(), ec);
  // The replace handler puts U+FFFD in place of invalid UTF-8, on which dump would throw by
  // default.
  writeFileAtomically(file_, values_.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + "\n");
}

}  // namespace vantor
