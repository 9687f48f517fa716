/*
 * Implements the station commands as handlers that share one StationsSetup. Each handler asks the
 * setup for the stations folder when it runs, builds paths from ids that have passed stationId,
 * and works on the two files of a station's folder. File system errors are collected in error
 * codes and rethrown as Error with the path and the system's text. After creating, copying or
 * deleting entries, the folder that holds them is synced so that the change itself reaches the
 * disk.
 */
#include "host/station_commands.h"

#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <sstream>
#include <system_error>

#include "engine/core/atomic_file.h"
#include "engine/core/error.h"
#include "engine/core/utf8_text.h"
#include "host/stations_folder.h"

namespace vantor {

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

std::string argText(const Request& r, const char* name) {
  const auto it = r.args.find(name);
  if (it == r.args.end() || !it->is_string()) return {};
  return it->get<std::string>();
}

// The id argument, checked: the rule keeps every command inside the stations folder.
std::string stationId(const Request& r, const char* name) {
  const auto it = r.args.find(name);
  // A value that is not a string is turned into its JSON text, so the number 12 becomes the id
  // "12", while an object fails the check on its braces and shows up in the error.
  const std::string id = it == r.args.end() ? std::string() : it->is_string() ? it->get<std::string>() : it->dump();
  if (!validStationId(id)) throw Error("bad station id: " + id);
  return id;
}

std::optional<std::string> readText(const fs::path& file, std::string* error = nullptr) {
  std::error_code ec;
  // On Linux a directory can be opened for reading and only the read fails, so it is tested first
  // to give a precise message.
  if (fs::is_directory(file, ec)) {
    if (error) *error = "cannot read " + file.string() + ": " + std::make_error_code(std::errc::is_a_directory).message();
    return std::nullopt;
  }
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    if (error) *error = "cannot read " + file.string() + ": " + std::generic_category().message(errno);
    return std::nullopt;
  }
  std::ostringstream text;
  text << in.rdbuf();
  // An empty file sets the failbit on text, not the badbit on in, so it is read as an empty string
  // and not as an error.
  if (in.bad()) {
    if (error) *error = "cannot read " + file.string() + ": " + std::generic_category().message(EIO);
    return std::nullopt;
  }
  return text.str();
}

// The parent is synced only when the folder is new, since an existing one adds no entry there.
void createFolder(const fs::path& dir) {
  std::error_code ec;
  if (fs::is_directory(dir, ec)) return;
  fs::create_directories(dir, ec);
  if (ec) throw Error("cannot create " + dir.string() + ": " + ec.message());
  syncFolder(dir.parent_path());
}

json listStations(const fs::path& folder) {
  json out = json::array();
  std::error_code ec;
  fs::directory_iterator it(folder, ec), end;
  if (ec) throw Error("cannot list " + folder.string() + ": " + ec.message());
  for (; it != end; it.increment(ec)) {
    if (ec) throw Error("cannot list " + folder.string() + ": " + ec.message());
    const std::optional<std::string> text = readText(it->path() / "meta.json");
    // A folder without a readable meta.json, or with one that is not JSON, is passed over so that
    // a single bad entry does not fail the whole list. A meta of null still counts as a station
    // and becomes an empty object.
    if (!text) continue;
    json meta = json::parse(*text, nullptr, false);
    if (meta.is_discarded()) continue;
    if (meta.is_null()) meta = json::object();
    if (!meta.is_object()) continue;
    // The folder name wins over an id stored inside the document, because the other commands find
    // a station by its folder name.
    meta["id"] = validUtf8(it->path().filename().string());
    out.push_back(std::move(meta));
  }
  return out;
}

// Temporary files a killed write left behind. Writes of one station come one at a time, so none of
// them belongs to a write still running.
void removeLeftovers(const fs::path& dir) {
  std::error_code ec;
  for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (name.starts_with(".station.json.tmp-") || name.starts_with(".meta.json.tmp-")) {
      std::error_code gone;
      fs::remove(it->path(), gone);
    }
  }
}

void copyStation(const fs::path& from, const fs::path& to) {
  createFolder(to);
  for (const char* file : {"meta.json", "station.json"}) {
    std::error_code ec;
    if (!fs::exists(from / file, ec)) continue;
    fs::copy_file(from / file, to / file, fs::copy_options::overwrite_existing, ec);
    if (ec) throw Error("cannot copy " + (from / file).string() + ": " + ec.message());
  }
  syncFolder(to);
}

}  // namespace

StationsSetup StationsSetup::fromEnvironment() {
  // The environment is read inside the lambda, so each command sees its current state.
  return {[] { return findStationsFolder(StationsPlace::fromEnvironment()); }, writeFileAtomically};
}

StationsSetup StationsSetup::at(fs::path dir) {
  StationsPlace place;
  // With override set, findStationsFolder returns before it looks at the other fields, which may
  // therefore stay empty.
  place.override = std::move(dir);
  return {[place] { return findStationsFolder(place); }, writeFileAtomically};
}

void addStationCommands(CommandTable& table, StationsSetup setup) {
  // Each handler holds a share of the setup, so it lives as long as any of them does.
  auto s = std::make_shared<const StationsSetup>(std::move(setup));
  table.add("list_stations", [s](const Request&) -> HostAnswer { return listStations(s->folder()); });
  table.add("read_station", [s](const Request& r) -> HostAnswer {
    const std::string id = stationId(r, "id");
    std::string error;
    std::optional<std::string> text = readText(s->folder() / id / "station.json", &error);
    if (!text) throw Error(error);
    // The text is wrapped as a JSON string and not parsed, so the caller gets the file's content
    // as it stands.
    return json(std::move(*text));
  });
  table.add("write_station", [s](const Request& r) -> HostAnswer {
    const std::string id = stationId(r, "id");
    const fs::path dir = s->folder() / id;
    createFolder(dir);
    removeLeftovers(dir);
    const auto data = r.args.find("data");
    // Without a data string only the meta is rewritten and station.json stays as it is. If this
    // write throws, the old meta.json is left in place too.
    if (data != r.args.end() && data->is_string()) s->write(dir / "station.json", data->get_ref<const std::string&>());
    s->write(dir / "meta.json", argText(r, "meta"));
    return json(nullptr);
  });
  table.add("delete_station", [s](const Request& r) -> HostAnswer {
    // The id check matters most here: an empty id would make dir the stations folder itself, and
    // remove_all would take every station with it.
    const fs::path dir = s->folder() / stationId(r, "id");
    std::error_code ec;
    // A station that is already gone counts as deleted, so repeating the command succeeds.
    if (!fs::exists(dir, ec)) return json(nullptr);
    fs::remove_all(dir, ec);
    if (ec) throw Error("cannot delete " + dir.string() + ": " + ec.message());
    syncFolder(dir.parent_path());
    return json(nullptr);
  });
  table.add("copy_station", [s](const Request& r) -> HostAnswer {
    const std::string from = stationId(r, "from");
    const std::string to = stationId(r, "to");
    const fs::path folder = s->folder();
    copyStation(folder / from, folder / to);
    return json(nullptr);
  });
  table.add("stations_folder", [s](const Request&) -> HostAnswer { return json(s->folder().string()); });
}

}  // namespace vantor
