/*
 * Turns each store operation into a command name with JSON arguments and passes it to one
 * function, which asks the host or, with none set, answers from two maps keyed by station id. One
 * map holds the meta text, the other the data text. Both routes end in the same StoreResult, so
 * callers need not know which one answered.
 */
#include "engine/station/station_store.h"

#include <variant>

#include "engine/core/executor.h"
#include "engine/core/host_client.h"

namespace vantor {

using nlohmann::json;

void StationStore::list(StoreDone done) { call("list_stations", json::object(), std::move(done)); }

void StationStore::read(const std::string& id, StoreDone done) { call("read_station", {{"id", id}}, std::move(done)); }

void StationStore::write(const std::string& id, const json& meta, std::optional<std::string> data, StoreDone done) {
  // The "data" key is present even for a meta-only write, as null: inMemory indexes it on a const
  // object, which requires the key to exist.
  json args = {{"id", id}, {"meta", meta.dump()}, {"data", nullptr}};
  if (data) args["data"] = std::move(*data);
  call("write_station", std::move(args), std::move(done));
}

void StationStore::remove(const std::string& id, StoreDone done) { call("delete_station", {{"id", id}}, std::move(done)); }

void StationStore::copy(const std::string& from, const std::string& to, StoreDone done) {
  call("copy_station", {{"from", from}, {"to", to}}, std::move(done));
}

void StationStore::folder(StoreDone done) { call("stations_folder", json::object(), std::move(done)); }

void StationStore::call(const std::string& name, json args, StoreDone done) {
  if (!host) {
    // The maps are read or changed right here, in call order; only the answer is posted.
    StoreResult result = inMemory(name, args);
    executor_.post([done = std::move(done), result = std::move(result)]() mutable {
      if (done) done(std::move(result));
    });
    return;
  }
  host->call(name, std::move(args), [done = std::move(done)](HostAnswer answer) {
    if (!done) return;
    if (auto* error = std::get_if<HostError>(&answer)) return done({nullptr, error->text});
    if (auto* value = std::get_if<json>(&answer)) return done({std::move(*value), std::nullopt});
    done({nullptr, "the host answered with bytes"});
  });
}

StoreResult StationStore::inMemory(const std::string& name, const json& args) {
  auto text = [&](const char* key) { return args.contains(key) && args[key].is_string() ? args[key].get<std::string>() : ""; };
  if (name == "list_stations") {
    json out = json::array();
    for (const auto& [id, meta] : metas_) {
      // Unreadable text parses to a discarded value, not an exception, and is skipped below as a
      // non-object.
      json m = json::parse(meta, nullptr, false);
      if (m.is_null()) m = json::object();
      if (!m.is_object()) continue;
      // The map key wins over an id stored in the text, so a copied station is listed under its
      // own id.
      m["id"] = id;
      out.push_back(std::move(m));
    }
    return {out, std::nullopt};
  }
  if (name == "read_station") {
    auto it = datas_.find(text("id"));
    if (it == datas_.end()) return {nullptr, "no station " + text("id")};
    return {it->second, std::nullopt};
  }
  if (name == "write_station") {
    // Null data leaves the stored document as it was.
    if (args["data"].is_string()) datas_[text("id")] = args["data"].get<std::string>();
    metas_[text("id")] = text("meta");
    return {};
  }
  if (name == "delete_station") {
    metas_.erase(text("id"));
    datas_.erase(text("id"));
    return {};
  }
  if (name == "copy_station") {
    if (auto m = metas_.find(text("from")); m != metas_.end()) metas_[text("to")] = m->second;
    if (auto d = datas_.find(text("from")); d != datas_.end()) datas_[text("to")] = d->second;
    return {};
  }
  // Reached by stations_folder, which has no branch above.
  return {"memory (no host)", std::nullopt};
}

}  // namespace vantor
