#pragma once
// The HostClient the studio gives the engine: commands run on worker threads, their answers and
// the host's events are posted back to the engine's thread through its Executor.
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "engine/core/executor.h"
#include "engine/core/host_client.h"
#include "host/command_table.h"

namespace vantor {

class HostRunner : public HostClient {
public:
  // Runs a job off the engine's thread; empty: the job runs at once on the caller's thread.
  using Spawn = std::function<void(std::function<void()> job)>;

  // table and executor must outlive the runner.
  HostRunner(const CommandTable& table, Executor& executor, Spawn spawn = {});

  void call(const std::string& name, nlohmann::json args, std::function<void(HostAnswer)> callback) override;
  void callRaw(const std::string& name, Bytes body, std::map<std::string, std::string> headers,
               std::function<void(HostAnswer)> callback) override;
  // A command with the request as it is: JSON arguments or a raw body, and headers.
  void request(const std::string& name, Request request, std::function<void(HostAnswer)> callback);
  void listen(const std::string& event, HostEventHandler handler) override;

  // Sends a host event: its handlers run on the engine's thread. Safe from any thread.
  void send(const std::string& event, nlohmann::json payload = nullptr);

private:
  struct Listeners {
    std::mutex mutex;
    std::map<std::string, std::vector<HostEventHandler>> byEvent;
  };

  const CommandTable& table_;
  Executor& executor_;
  Spawn spawn_;
  std::shared_ptr<Listeners> listeners_ = std::make_shared<Listeners>();
};

}  // namespace vantor
