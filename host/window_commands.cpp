/*
 * Registers the commands that set the dirty flag or quit, and lets that flag hold back the
 * window's close request.
 */
#include "host/window_commands.h"

namespace vantor {

void addWindowCommands(CommandTable& table, WindowState& state) {
  table.add("set_dirty", [&state](const Request& r) -> HostAnswer {
    const auto it = r.args.find("dirty");
    // Anything but a true boolean, a missing field included, clears the flag.
    state.dirty = it != r.args.end() && it->is_boolean() && it->get<bool>();
    return nlohmann::json(nullptr);
  });
  table.add("quit_app", [&state](const Request&) -> HostAnswer {
    // Cleared first, so a close request during the exit is not held back.
    state.dirty = false;
    if (state.exit) state.exit(0);
    return nlohmann::json(nullptr);
  });
}

bool closeRequest(const WindowState& state, const std::function<void(const char* event)>& sendEvent) {
  if (!state.dirty) return true;
  if (sendEvent) sendEvent("close-requested");
  return false;
}

}  // namespace vantor
