#pragma once
// The window's part of the host: the process-wide dirty flag, the commands that set it and end the
// process, and the window's close request, held while the flag is set.
#include <atomic>
#include <functional>

#include "host/command_table.h"

namespace vantor {

struct WindowState {
  std::atomic<bool> dirty{false};
  // Ends the application with the exit code; set by the process that owns the event loop.
  std::function<void(int code)> exit;
};

// set_dirty { dirty: boolean } → null; quit_app → null, clears the flag and exits with 0.
void addWindowCommands(CommandTable& table, WindowState& state);

// The window's close request: true lets the window close. While the flag is set the window stays
// and sendEvent("close-requested") is called instead.
bool closeRequest(const WindowState& state, const std::function<void(const char* event)>& sendEvent);

}  // namespace vantor
