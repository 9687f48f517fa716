#pragma once
// The host's update commands: update_check, update_download, update_cancel and update_install,
// and the events update-progress, update-downloaded and update-failed. The found release, the
// downloaded bytes and the running download each sit behind a lock of their own; the download runs
// on a thread of its own and reports through the events.
#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "host/command_table.h"
#include "host/guarded.h"
#include "host/update_release.h"

namespace vantor {

struct UpdateSetup {
  UpdateConfig config;
  // Sends a host event; called from the download's thread.
  std::function<void(const std::string& event, nlohmann::json payload)> send;
  // Installs the verified package and ends the program; throws vantor::Error when it can't.
  std::function<void(const Bytes& package, const Release& release)> install;

  // Installs into the running executable's managed installation, starts the new version and calls
  // quit.
  static std::function<void(const Bytes&, const Release&)> installHere(std::function<void()> quit);
};

class UpdateService {
public:
  explicit UpdateService(UpdateSetup setup);
  // Aborts a running download and waits for its thread.
  ~UpdateService();
  UpdateService(const UpdateService&) = delete;
  UpdateService& operator=(const UpdateService&) = delete;

  nlohmann::json check();
  void download();
  void cancel();
  void install();

  // The update server's name (the endpoint's host), for the window's texts.
  std::string serverName() const;

private:
  struct Task {
    std::shared_ptr<std::atomic<bool>> aborted;
    std::thread thread;
  };

  void run(Release release, std::shared_ptr<std::atomic<bool>> aborted);
  void abortRunning(std::optional<Task>& slot);

  UpdateSetup setup_;
  Guarded<std::optional<Release>> found_;
  Guarded<std::optional<Bytes>> bytes_;
  Guarded<std::optional<Task>> task_;
  std::mutex endedMutex_;
  std::vector<std::thread> ended_;  // aborted downloads' threads, joined at the end
};

void addUpdateCommands(CommandTable& table, UpdateService& service);

// The host part of a URL: "updates.example.com" for "https://updates.example.com/x/latest.json".
std::string urlHost(const std::string& url);

}  // namespace vantor
