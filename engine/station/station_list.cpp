/*
 * Carries out the start page's operations on stored stations as chains of store requests, each
 * step starting in the callback of the one before. Callbacks hold copies of ids and metas, because
 * the caller's references may be gone by then, but they hold the context by reference, so it must
 * outlive the request. The open station is updated by a rename and protected from a delete.
 */
#include "engine/station/station_list.h"

#include <chrono>

#include "engine/core/bus_events.h"
#include "engine/core/download.h"
#include "engine/program/path_text.h"
#include "engine/station/start_page_model.h"
#include "engine/station/station_context.h"
#include "engine/station/station_id.h"

namespace vantor {

using nlohmann::json;

namespace {

double nowMs() {
  return static_cast<double>(
      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch()).count());
}

// json::value throws on anything but an object, so other values are answered with an empty id
// first.
std::string idOf(const json& meta) { return meta.is_object() ? meta.value("id", std::string()) : std::string(); }

}  // namespace

void listStations(StationContext& e, ListDone done) {
  e.stations.list([done](StoreResult r) { done(r.ok() ? sortedStations(r.value) : std::vector<json>{}); });
}

void duplicateStation(StationContext& e, const json& meta,
                      std::function<void(std::optional<std::string>, std::optional<std::string>)> done) {
  const std::string from = idOf(meta);
  const std::string to = e.station.newId();
  const json copy = duplicateMeta(meta, nowMs());
  e.stations.copy(from, to, [&e, to, copy, done](StoreResult r) {
    if (!r.ok()) return done(std::nullopt, r.error);
    // Runs only after the copy succeeded. Passing std::nullopt for the data writes the meta alone.
    e.stations.write(to, copy, std::nullopt, [to, done](StoreResult w) {
      if (!w.ok()) return done(std::nullopt, w.error);
      done(to, std::nullopt);
    });
  });
}

void renameStation(StationContext& e, const json& meta, const std::string& name,
                   std::function<void(std::optional<std::string>)> done) {
  const std::string clean = trimmed(name);
  // A blank name ends without an error, so the caller can't tell it from a completed rename.
  if (clean.empty()) return done(std::nullopt);
  const std::string id = idOf(meta);
  json renamed = meta;
  renamed.erase("id");
  renamed["name"] = clean;
  e.stations.write(id, renamed, std::nullopt, [&e, id, clean, done](StoreResult r) {
    if (!r.ok()) return done(r.error);
    // Tested when the write has finished, not before, since another station may have been opened
    // meanwhile. The shown name thus changes only once the store has accepted it.
    if (e.station.open && e.station.id == id) {
      e.station.name = clean;
      e.station.title();
      e.bus.emit(ev::station);
    }
    done(std::nullopt);
  });
}

void deleteStation(StationContext& e, const json& meta, std::function<void(bool)> done) {
  const std::string id = idOf(meta);
  // An id counts only while a station is open; a leftover one must not block the delete.
  const std::optional<std::string> openId = e.station.open ? e.station.id : std::nullopt;
  if (const std::optional<std::string> refused = deleteRefusal(id, openId)) {
    e.toast.show(*refused, "warn");
    return done(false);
  }
  e.dialogs.confirm({"Delete station", deleteQuestion(meta), "Delete", true}, [&e, id, done](bool sure) {
    // Cancelling and failing both answer false, but only a failure shows a toast.
    if (!sure) return done(false);
    e.stations.remove(id, [&e, done](StoreResult r) {
      if (!r.ok()) e.toast.show("Could not delete the station: " + *r.error, "error");
      done(r.ok());
    });
  });
}

void exportStoredStation(StationContext& e, const json& meta) {
  e.stations.read(idOf(meta), [&e, meta](StoreResult r) {
    // With exceptions turned off, parse returns a discarded value for bad text. That and
    // non-object data lead to the "damaged" message, while a store error shows its own text.
    const json data = r.ok() && r.value.is_string() ? json::parse(r.value.get<std::string>(), nullptr, false) : json();
    if (!r.ok() || data.is_discarded() || !data.is_object())
      return e.toast.show("Could not export: " + (r.error ? *r.error : std::string("the station file is damaged")), "error");
    nlohmann::ordered_json file;
    json m = meta;
    m.erase("id");
    file["meta"] = m;
    file["data"] = data;
    download(e, stationFileName(stationLabel(meta)), file.dump(), "application/json");
  });
}

}  // namespace vantor
