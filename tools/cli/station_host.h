#pragma once
// The host's station commands in-process, for the headless tool: the same command table the studio
// runs, behind a HostRunner whose answers queue on an executor the tool drains.
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/app/engine.h"
#include "engine/core/queue_executor.h"
#include "host/command_table.h"
#include "host/host_runner.h"
#include "tools/cli/command.h"

namespace vantor::cli {

// --dir DIR: the stations folder; without it, the one the studio finds.
OptionSpec dirOption();

class StationHost {
public:
  // The stations folder: dir when given, else as the studio finds it.
  explicit StationHost(const std::optional<std::string>& dir);

  QueueExecutor executor;
  CommandTable table;
  HostRunner runner{table, executor};
  // An engine on this executor, its store going through the runner.
  Engine& engine();

  // Runs queued work until done holds; vantor::Error when it never does.
  void until(const std::function<bool()>& done);
  // Runs a continuation-style station operation to its end; throws its error.
  void finish(const std::function<void(StationDone)>& start);

private:
  std::unique_ptr<Engine> engine_;
};

// A station file's data document: the "data" of a { meta, data } file, else the whole value.
nlohmann::json stationData(const nlohmann::json& file);
// Opens a station file in e (robots, scene, work objects, programs) by running executor until it
// is in; vantor::Error naming the file when it can't be opened.
void openStationFile(Engine& e, QueueExecutor& executor, const std::string& path);

}  // namespace vantor::cli
