#pragma once
// What the start page does to stored stations other than the open one's save: the list in its
// order, duplicate, rename, delete and export of a listed station. Each answers later on the
// engine's thread; a failure is shown as a toast by the caller through the error text.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace vantor {

struct StationContext;

using ListDone = std::function<void(std::vector<nlohmann::json> sorted)>;
// The stored metas newest first; a failure gives an empty list.
void listStations(StationContext& e, ListDone done);

// Copies the listed station under a new id and names it name + " copy" with fresh dates; done gets
// the copy's id, or the error.
void duplicateStation(StationContext& e, const nlohmann::json& meta,
                      std::function<void(std::optional<std::string> id, std::optional<std::string> error)> done);
// A meta-only write with the trimmed name; an empty one does nothing. When it is the open station,
// its name and title follow and "station" is emitted.
void renameStation(StationContext& e, const nlohmann::json& meta, const std::string& name,
                   std::function<void(std::optional<std::string> error)> done);
// The open station is refused with a warning toast; else the user confirms and it is removed.
// done(true) once it is gone.
void deleteStation(StationContext& e, const nlohmann::json& meta, std::function<void(bool removed)> done);
// Offers the station file { meta without id, data } of a stored station.
void exportStoredStation(StationContext& e, const nlohmann::json& meta);

}  // namespace vantor
