// One redraw of the ribbon, per tab, in a studio with a robot in its station: the records built
// afresh, every button made, styled and laid out and the old ones deleted, as after each command
// and on the events that redraw it (painting is the window system's next frame, not counted).
#include <benchmark/benchmark.h>

#include <sstream>

#include <QApplication>

#include "engine/app/engine.h"
#include "engine/core/dev_console.h"
#include "engine/core/queue_executor.h"
#include "engine/motion/ui/operator_ui.h"
#include "engine/robot/builtin.h"
#include "engine/robot/ui/import_ui.h"
#include "engine/robot/ui/picked_reader.h"
#include "engine/shell/dialogs_relay.h"
#include "engine/shell/qt_executor.h"
#include "engine/shell/ribbon_studio.h"
#include "engine/shell/shell.h"
#include "engine/station/ui/station_ui.h"
#include "host/command_table.h"
#include "host/host_runner.h"
#include "host/window_commands.h"

namespace vantor {
namespace {

struct RibbonStudio {
  std::ostringstream quiet;
  StreamConsole console{quiet};
  QtExecutor executor;
  DialogsRelay dialogs;
  CommandTable commands;
  HostRunner host{commands, executor};
  WindowState windowState;
  Engine e{{&console, &dialogs, &executor}};
  Shell shell{e, host, windowState, dialogs, false};
  ImportUi importUi{e, shell, host, pickedFileReader(commands)};
  OperatorUi operatorUi{e, shell};
  StationUi stationUi{e, shell};
  Studio studio{e, shell, stationUi, operatorUi, importUi};
};

std::unique_ptr<RobotInstance> builtinRobot() {
  QueueExecutor executor;
  RobotLoader loader(executor);
  std::unique_ptr<RobotInstance> out;
  loader.buildBuiltin(*BUILTIN().byId("mx58_2"), nullptr, [&](std::unique_ptr<RobotInstance> r) { out = std::move(r); });
  executor.runUntil([&] { return out != nullptr; });
  return out;
}

void BM_RibbonRedraw(benchmark::State& state) {
  static const char* tabs[] = {"home", "modeling", "simulation", "settings"};
  RibbonStudio s;
  s.e.app.addRobot(builtinRobot(), true);
  s.shell.window.bootScreen()->hide();
  s.shell.window.show();
  QCoreApplication::processEvents();
  s.studio.tab = tabs[state.range(0)];
  for (auto _ : state) {
    s.studio.renderRibbon();
    // The layout pass, and the replaced buttons going, belong to the redraw.
    QCoreApplication::sendPostedEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  state.SetLabel(tabs[state.range(0)]);
}
BENCHMARK(BM_RibbonRedraw)->DenseRange(0, 3)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace vantor
