/*
 * Decides where stations are stored and makes sure the folder exists. An override wins outright;
 * otherwise a "stations" folder beside the program is tried, then the per-user data folder. When
 * the chosen folder had to be created, stations from the old location are copied in. StationsPlace
 * holds all inputs, so the search itself reads no environment variables.
 */
#include "host/stations_folder.h"

#include <unistd.h>

#include <cstdlib>
#include <system_error>

#include "engine/core/atomic_file.h"
#include "engine/core/error.h"

namespace vantor {

namespace fs = std::filesystem;

namespace {

std::optional<fs::path> envPath(const char* name) {
  const char* v = std::getenv(name);
  if (!v || !*v) return std::nullopt;
  return fs::path(v);
}

fs::path home() { return envPath("HOME").value_or(fs::path("/")); }

// Creates the folder with its parents; throws the system's text. Answers whether it was new.
bool create(const fs::path& dir) {
  std::error_code ec;
  if (fs::is_directory(dir, ec)) return false;
  fs::create_directories(dir, ec);
  if (ec) throw Error("cannot create " + dir.string() + ": " + ec.message());
  // The new entries must survive a power loss as well as the files later put in them.
  syncFolder(dir.parent_path());
  return true;
}

// Adding an entry to a directory takes both write and search permission, hence W_OK with X_OK.
bool writable(const fs::path& dir) {
  std::error_code ec;
  return fs::is_directory(dir, ec) && ::access(dir.c_str(), W_OK | X_OK) == 0;
}

// Copies and never moves, so the old folder stays intact. Failures are passed over entry by entry,
// and a missing old folder simply means there is nothing to bring along.
void migrate(const fs::path& from, const fs::path& to) {
  std::error_code ec;
  fs::directory_iterator it(from, ec), end;
  if (ec) return;
  for (; it != end; it.increment(ec)) {
    if (ec) return;
    std::error_code entryEc;
    if (!it->is_directory(entryEc) || it->is_symlink(entryEc)) continue;
    const fs::path target = to / it->path().filename();
    fs::create_directory(target, entryEc);
    if (entryEc) continue;
    for (const char* file : {"meta.json", "station.json"})
      fs::copy_file(it->path() / file, target / file, fs::copy_options::overwrite_existing, entryEc);
  }
  syncFolder(to);
}

}  // namespace

StationsPlace StationsPlace::fromEnvironment() {
  StationsPlace p;
  p.override = envPath("VANTOR_STATIONS_DIR");
  std::error_code ec;
  fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  if (ec)
    p.exeError = "cannot find the program's own file: " + ec.message();
  else
    p.exe = exe;
  p.userData = envPath("XDG_DATA_HOME").value_or(home() / ".local" / "share") / "vantor" / "stations";
  p.oldLocation = envPath("XDG_CONFIG_HOME").value_or(home() / ".config") / kAppIdentifier / "stations";
  return p;
}

fs::path findStationsFolder(const StationsPlace& place) {
  if (place.override) {
    create(*place.override);
    return *place.override;
  }
  if (!place.exe) throw Error(place.exeError);
  if (!place.exe->has_parent_path() || place.exe->parent_path() == *place.exe) throw Error("no folder for the program");
  const fs::path beside = place.exe->parent_path() / "stations";
  fs::path chosen;
  bool created = false;
  // An installed program (share/vantor beside its bin folder) keeps stations per user even where
  // its folder is writable, as /usr/bin is for root.
  std::error_code ec;
  // For a program /usr/bin/x this looks for /usr/share/vantor.
  if (!fs::is_directory(place.exe->parent_path().parent_path() / "share" / "vantor", ec)) {
    try {
      created = create(beside);
      if (writable(beside)) chosen = beside;
    } catch (const Error&) {
    }
  }
  if (chosen.empty()) {
    if (created) {
      // The folder was made a moment ago but cannot be used. fs::remove deletes only an empty
      // directory, so no content can be lost.
      fs::remove(beside, ec);
    }
    chosen = place.userData;
    created = create(chosen);
  }
  // Only a new folder is filled; otherwise stations the user has deleted would come back on the
  // next call.
  if (created) migrate(place.oldLocation, chosen);
  return chosen;
}

// Ids become folder names. Without '.' and '/' among the allowed characters, neither ".." nor
// "a/b" passes; 80 characters are accepted, 81 are not.
bool validStationId(std::string_view id) {
  if (id.empty() || id.size() > 80) return false;
  for (char c : id) {
    const bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
    if (!ok) return false;
  }
  return true;
}

}  // namespace vantor
