#pragma once
// The stations folder's six commands: list_stations, read_station, write_station, delete_station,
// copy_station and stations_folder. Each station is a folder <stations folder>/<id> holding
// station.json (the data document) and meta.json (the meta document), both the engine's text
// unchanged. Every file is written whole or not at all (temporary file flushed to disk, renamed into
// place, folder flushed), data before meta, so a listed station never points at data older than its
// meta. Errors are single texts: "bad station id: {id}", or the system's text.
#include <filesystem>
#include <functional>
#include <string_view>

#include "host/command_table.h"

namespace vantor {

struct StationsSetup {
  // The stations folder, found (created, migrated) anew by every command; throws vantor::Error.
  std::function<std::filesystem::path()> folder;
  // Writes one file whole; throws vantor::Error with the system's text. Tests put a failing one here.
  std::function<void(const std::filesystem::path&, std::string_view)> write;

  // The folder from the process's environment, written through AtomicFile.
  static StationsSetup fromEnvironment();
  // Exactly dir (created when missing), written through AtomicFile.
  static StationsSetup at(std::filesystem::path dir);
};

void addStationCommands(CommandTable& table, StationsSetup setup);

}  // namespace vantor
