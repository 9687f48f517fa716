/*
 * Decides what happens when the window is asked to close: quit at once if nothing is unsaved,
 * otherwise ask, and quit only after a discard or a save that left the station clean. The
 * callbacks copy the guard because they may run after the call returns, but refer to host, which
 * must outlive them.
 */
#include "engine/core/close_flow.h"

#include "engine/core/dialogs.h"
#include "engine/core/host_client.h"

namespace vantor {

namespace {

// The values are positions in the button list given to ChoiceRequest; change both together.
enum Choice : std::size_t { cancelChoice = 0, discardChoice = 1, saveChoice = 2 };

void quit(HostClient& host) {
  host.call("quit_app", nlohmann::json::object(), [](HostAnswer) {});
}

}  // namespace

std::string unsavedChangesMessage(const std::string& stationName) {
  return "\"" + stationName + "\" has unsaved changes.";
}

void answerCloseRequest(Dialogs& dialogs, HostClient& host, const CloseGuard& guard) {
  if (!guard.dirty || !guard.dirty()) return quit(host);
  ChoiceRequest request{saveChangesTitle, unsavedChangesMessage(guard.name ? guard.name() : std::string()),
                        {{"Cancel"}, {"Don't save"}, {"Save"}}};
  dialogs.choose(std::move(request), [&host, guard](std::optional<std::size_t> choice) {
    if (!choice || *choice == cancelChoice) return;
    if (*choice == discardChoice) return quit(host);
    if (!guard.save) return;
    guard.save([&host, guard] {
      // A failed save leaves the station dirty: the window stays so nothing is lost.
      if (guard.dirty && guard.dirty()) return;
      quit(host);
    });
  });
}

void installCloseFlow(Dialogs& dialogs, HostClient& host, std::function<CloseGuard()> guard) {
  // The guard is fetched anew for each request, so it can describe the station open at that
  // moment.
  host.listen("close-requested", [&dialogs, &host, guard = std::move(guard)](const nlohmann::json&) {
    answerCloseRequest(dialogs, host, guard ? guard() : CloseGuard{});
  });
}

}  // namespace vantor
