#pragma once
// Where the stations folder is, and the checks that keep every station command inside it.
//
// The folder is VANTOR_STATIONS_DIR when set; else "stations" beside the executable when that can
// be created and written (an unpacked, portable build) and the program is not installed (no
// share/vantor beside its bin folder); else the per-user data folder
// ($XDG_DATA_HOME/vantor/stations, by default ~/.local/share/vantor/stations). A normal install puts
// the executable in a folder users cannot write, hence the fallback.
//
// A chosen default folder that did not exist yet is filled once from the earlier location (the
// "stations" folder of the per-user configuration folder of the application identifier): each old
// station's meta.json and station.json are copied, failures ignored, the old files left in place.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace vantor {

// The application identifier: it names the per-user folder stations used to live in.
inline constexpr const char* kAppIdentifier = "com.vantor.studio";

struct StationsPlace {
  std::optional<std::filesystem::path> override;  // VANTOR_STATIONS_DIR: used as it is, never migrated into
  std::optional<std::filesystem::path> exe;       // the running executable; none: exeError says why
  std::string exeError;
  std::filesystem::path userData;     // the per-user fallback folder itself
  std::filesystem::path oldLocation;  // the earlier stations folder (only read)

  // From the process: /proc/self/exe, VANTOR_STATIONS_DIR, XDG_DATA_HOME, XDG_CONFIG_HOME, HOME.
  static StationsPlace fromEnvironment();
};

// The stations folder, created (with its parents) and migrated into when it is new. Throws
// vantor::Error: "no folder for the program" for an executable path without a parent, else the
// system's text.
std::filesystem::path findStationsFolder(const StationsPlace& place);

// 1 to 80 bytes, each a letter A–Z or a–z, a digit, "_" or "-".
bool validStationId(std::string_view id);

}  // namespace vantor
