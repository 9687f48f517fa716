#pragma once
// What the engine does when the host holds a close of the window ("close-requested"): a dirty
// station is offered for saving first; then the engine ends the process through "quit_app".
#include <functional>
#include <string>

namespace vantor {

class Dialogs;
class HostClient;

// The open station as the close flow sees it; empty members mean no station is open.
struct CloseGuard {
  std::function<bool()> dirty;
  std::function<std::string()> name;
  // Saves the station and calls done afterwards, whether or not the save succeeded.
  std::function<void(std::function<void()> done)> save;
};

inline constexpr const char* saveChangesTitle = "Save changes?";

// "\"{name}\" has unsaved changes."
std::string unsavedChangesMessage(const std::string& stationName);

// Asks about unsaved changes when the station is dirty (Cancel keeps the window; Don't save quits;
// Save quits only when the station is clean afterwards), else quits at once.
void answerCloseRequest(Dialogs& dialogs, HostClient& host, const CloseGuard& guard);

// Makes host's "close-requested" event run answerCloseRequest. guard is read when the event comes.
void installCloseFlow(Dialogs& dialogs, HostClient& host, std::function<CloseGuard()> guard);

}  // namespace vantor
