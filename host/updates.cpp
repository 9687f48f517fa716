/*
 * Runs an update in separate steps: check stores the offered release, download fetches its bytes
 * on a thread, and install takes both, verifies them and hands them to the installer callback.
 * Installing or downloading too early throws. Starting again or cancelling does not wait for the
 * old thread; it sets that download's flag and parks the thread in ended_, which the destructor
 * joins.
 */
#include "host/updates.h"

#include <unistd.h>

#include "engine/core/error.h"
#include "host/linux_installer.h"

namespace vantor {

namespace fs = std::filesystem;
using nlohmann::json;

std::function<void(const Bytes&, const Release&)> UpdateSetup::installHere(std::function<void()> quit) {
  return [quit = std::move(quit)](const Bytes& package, const Release& release) {
    std::error_code ec;
    const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (ec) throw Error("The running program could not be found: " + ec.message());
    const fs::path root = managedInstallRoot(exe);
    // quit comes last, so a throw from installing or starting the new version leaves this one
    // running.
    installPackage(package, release.version, root);
    startDetached(root / "current" / "bin" / exe.filename());
    quit();
  };
}

std::string urlHost(const std::string& url) {
  std::size_t from = url.find("://");
  from = from == std::string::npos ? 0 : from + 3;
  std::string host = url.substr(from, url.find_first_of("/?#", from) - from);
  if (const std::size_t at = host.rfind('@'); at != std::string::npos) host.erase(0, at + 1);
  // Cuts the port, so "a@b:8443" ends as "b". A host in brackets is an IPv6 address, whose own
  // colons would be mistaken for the port's.
  if (!host.empty() && host.front() != '[') host = host.substr(0, host.find(':'));
  return host;
}

UpdateService::UpdateService(UpdateSetup setup) : setup_(std::move(setup)) {}

UpdateService::~UpdateService() {
  // An exception leaving a destructor ends the process, hence the catch. endedMutex_ is locked
  // only afterwards because abortRunning takes it itself. The threads use bytes_ and setup_, so
  // they are joined before the members go away.
  try {
    task_.with([this](std::optional<Task>& slot) { abortRunning(slot); });
  } catch (const Error&) {
  }
  std::lock_guard lock(endedMutex_);
  for (std::thread& t : ended_)
    if (t.joinable()) t.join();
}

std::string UpdateService::serverName() const {
  const std::string host = urlHost(setup_.config.endpoint);
  return host.empty() ? "the update server" : host;
}

json UpdateService::check() {
  std::optional<Release> release = fetchNewerRelease(setup_.config);
  json answer = {{"current", setup_.config.current}};
  if (release) {
    answer["version"] = release->version;
    answer["notes"] = release->notes ? json(*release->notes) : json(nullptr);
    answer["date"] = release->pubDate ? json(*release->pubDate) : json(nullptr);
  }
  // Stored even when empty, so a check that finds nothing forgets an earlier release. The answer
  // is built first because this moves the release out.
  found_.with([&release](std::optional<Release>& f) { f = std::move(release); });
  return answer;
}

void UpdateService::abortRunning(std::optional<Task>& slot) {
  if (!slot) return;
  slot->aborted->store(true);
  std::lock_guard lock(endedMutex_);
  ended_.push_back(std::move(slot->thread));
  slot.reset();
}

void UpdateService::download() {
  std::optional<Release> release = found_.with([](std::optional<Release>& f) { return f; });
  if (!release) throw Error("Check for updates first");
  bytes_.with([](std::optional<Bytes>& b) { b.reset(); });
  task_.with([this, &release](std::optional<Task>& slot) {
    // The slot must be empty before the assignment: overwriting a joinable std::thread would
    // terminate the process.
    abortRunning(slot);
    // Each download has its own flag, shared with its thread, so it outlives the slot and aborting
    // one leaves the next alone.
    auto aborted = std::make_shared<std::atomic<bool>>(false);
    slot = Task{aborted, std::thread([this, r = std::move(*release), aborted]() mutable { run(std::move(r), aborted); })};
  });
}

void UpdateService::run(Release release, std::shared_ptr<std::atomic<bool>> aborted) {
  try {
    Bytes data = downloadPackage(release, setup_.config.stallSeconds, aborted.get(),
                                 [this, &aborted](std::size_t got, std::optional<std::size_t> total) {
                                   if (aborted->load()) return;
                                   setup_.send("update-progress", {{"got", got}, {"total", total ? json(*total) : json(nullptr)}});
                                 });
    // The abort flag is read under the bytes' lock: a cancel that cleared them is not undone here.
    const bool kept = bytes_.with([&data, &aborted](std::optional<Bytes>& b) {
      if (aborted->load()) return false;
      b = std::move(data);
      return true;
    });
    if (kept) setup_.send("update-downloaded", nullptr);
  } catch (const std::exception& ex) {
    // An exception must not escape the thread function; one that follows an abort is dropped
    // without an event.
    if (!aborted->load()) setup_.send("update-failed", ex.what());
  }
}

void UpdateService::cancel() {
  // The flag goes up before the bytes are cleared: a download finishing in between sees it and
  // keeps nothing.
  task_.with([this](std::optional<Task>& slot) { abortRunning(slot); });
  bytes_.with([](std::optional<Bytes>& b) { b.reset(); });
}

void UpdateService::install() {
  std::optional<Release> release = found_.with([](std::optional<Release>& f) { return f; });
  if (!release) throw Error("Check for updates first");
  // Takes the bytes out, so after a refusal or a failed installation the package has to be
  // downloaded again.
  std::optional<Bytes> package = bytes_.with([](std::optional<Bytes>& b) { return std::exchange(b, std::nullopt); });
  if (!package) throw Error("The update hasn't been downloaded");
  verifyPackage(*package, release->signature, setup_.config.pubkey, release->version, release->fileName,
                setup_.config.current);
  setup_.install(*package, *release);
}

// The handlers keep a reference, so the service must outlive their use. update_download answers
// once the thread is started; the outcome comes through events.
void addUpdateCommands(CommandTable& table, UpdateService& service) {
  table.add("update_check", [&service](const Request&) -> HostAnswer { return service.check(); });
  table.add("update_download", [&service](const Request&) -> HostAnswer {
    service.download();
    return json(nullptr);
  });
  table.add("update_cancel", [&service](const Request&) -> HostAnswer {
    service.cancel();
    return json(nullptr);
  });
  table.add("update_install", [&service](const Request&) -> HostAnswer {
    service.install();
    return json(nullptr);
  });
}

}  // namespace vantor
