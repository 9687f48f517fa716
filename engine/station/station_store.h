#pragma once
// Where stations are kept, as the engine sees it: the host's six station commands, each answered
// later on the engine's thread. Without a host (a headless engine nobody gave one) the same six
// operations work on two in-memory maps, answered through the executor all the same.
#include <functional>
#include <map>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

namespace vantor {

class Executor;
class HostClient;

// A store operation's answer: the value, or the error text to show as it is.
struct StoreResult {
  nlohmann::json value;
  std::optional<std::string> error;
  bool ok() const { return !error; }
};
using StoreDone = std::function<void(StoreResult)>;

class StationStore {
public:
  explicit StationStore(Executor& executor) : executor_(executor) {}

  // The host whose commands are used; none: the in-memory maps. Must outlive the store's use.
  HostClient* host = nullptr;

  // The meta documents, each with its "id"; unordered.
  void list(StoreDone done);
  // The data document's text.
  void read(const std::string& id, StoreDone done);
  // meta as JSON text; data none: a meta-only write (rename, duplicate, description).
  void write(const std::string& id, const nlohmann::json& meta, std::optional<std::string> data, StoreDone done);
  void remove(const std::string& id, StoreDone done);
  void copy(const std::string& from, const std::string& to, StoreDone done);
  // The stations folder's path.
  void folder(StoreDone done);

private:
  void call(const std::string& name, nlohmann::json args, StoreDone done);
  StoreResult inMemory(const std::string& name, const nlohmann::json& args);

  Executor& executor_;
  std::map<std::string, std::string> metas_, datas_;
};

}  // namespace vantor
