#include "engine/program/cell_link.h"

#include "engine/core/bus_events.h"
#include "engine/core/error.h"
#include "engine/program/program_context.h"

namespace vantor {

CellLink::CellLink(ProgramContext& e) : e_(e) {
  e.cell.programRunning = [&e] { return e.exec.state == RunState::running; };
  // A sensor's path runs only when it is there (its name in any case); a run refused while the
  // program is paused says why instead of breaking the frame.
  e.cell.runPath = [&e](const std::string& path) {
    for (const std::string& name : e.paths.list())
      if (lowerName(name) == lowerName(path)) try {
          return e.paths.runPath(name);
        } catch (const Error& err) {
          e.toast.show(err.what(), "error");
          return false;
        }
    return false;
  };
  e.exec.tracking.connected = [&e](const std::string& w) { return e.tracking.connected(w); };
  e.exec.tracking.wait = [&e](const std::string& w) { return e.tracking.wait(w); };
  e.exec.tracking.drop = [&e](const std::string& w) { e.tracking.drop(w); };
  onState_ = e.bus.on(ev::programState, [this] {
    const RunState now = e_.exec.state;
    if (now == RunState::stopped && last_ != RunState::stopped) e_.tracking.dropAll();
    if (now == RunState::running && last_ == RunState::stopped) e_.cell.freshRun();
    last_ = now;
  });
}

}  // namespace vantor
