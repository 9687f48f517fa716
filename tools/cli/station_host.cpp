/*
 * Runs station operations to completion in a tool without an event loop, by draining the executor
 * that the engine and the command runner share.
 */
#include "tools/cli/station_host.h"

#include <chrono>

#include "engine/core/error.h"
#include "tools/cli/kin_args.h"
#include "host/station_commands.h"

namespace vantor::cli {

OptionSpec dirOption() { return {"dir", "DIR", "the stations folder (default: the one the studio uses)"}; }

StationHost::StationHost(const std::optional<std::string>& dir) {
  addStationCommands(table, dir ? StationsSetup::at(*dir) : StationsSetup::fromEnvironment());
}

// Created on first use and kept. The class declares engine_ after executor and runner, so it is
// destroyed before the objects it points to.
Engine& StationHost::engine() {
  if (!engine_) {
    engine_ = std::make_unique<Engine>(EngineSeams{nullptr, nullptr, &executor});
    engine_->stations.host = &runner;
  }
  return *engine_;
}

void StationHost::until(const std::function<bool()>& done) {
  if (!executor.runUntil(done, std::chrono::minutes(5))) throw Error("the station operation did not finish");
}

void StationHost::finish(const std::function<void(StationDone)>& start) {
  bool over = false;
  // An empty error means success, so over is needed to tell that from no answer yet.
  std::optional<std::string> error;
  start([&](std::optional<std::string> e) {
    error = std::move(e);
    over = true;
  });
  until([&] { return over; });
  if (error) throw Error(*error);
}

}  // namespace vantor::cli
