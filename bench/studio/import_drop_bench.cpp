// The UR description (every UR type, about a hundred files) dropped on the studio's window until
// the robot shows: the walk and the text reads, the question (its UR5e is ticked in place of the
// generic ur.xacro, which needs arguments, as a user would), the load with its meshes, and the
// view's next finished frame with the robot in it. Each run is a fresh studio, booted beforehand.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <sstream>

#include <QApplication>
#include <QDragEnterEvent>
#include <QElapsedTimer>
#include <QMimeData>
#include <QUrl>

#include "engine/app/engine.h"
#include "engine/core/dev_console.h"
#include "engine/robot/ui/import_ui.h"
#include "engine/robot/ui/picked_reader.h"
#include "engine/shell/dialogs_relay.h"
#include "engine/shell/qt_executor.h"
#include "engine/shell/shell.h"
#include "engine/shell/view_widget.h"
#include "host/command_table.h"
#include "host/host_runner.h"
#include "host/window_commands.h"

namespace vantor {
namespace {

namespace fs = std::filesystem;

struct Studio {
  std::ostringstream quiet;
  StreamConsole console{quiet};
  QtExecutor executor;
  DialogsRelay dialogs;
  CommandTable commands;
  HostRunner host{commands, executor};
  WindowState windowState;
  Engine e{{&console, &dialogs, &executor}};
  Shell shell{e, host, windowState, dialogs, ViewWidget::canDraw()};
  ImportUi importUi{e, shell, host, pickedFileReader(commands)};

  void drop(const fs::path& folder) {
    QMimeData mime;
    mime.setUrls({QUrl::fromLocalFile(QString::fromStdString(folder.string()))});
    QDragEnterEvent enter(QPoint(700, 400), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&shell.window, &enter);
    QDropEvent event(QPointF(700, 400), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&shell.window, &event);
  }
};

// Runs the event loop until done holds (false after a minute).
bool until(const std::function<bool()>& done) {
  QElapsedTimer clock;
  clock.start();
  while (!done()) {
    if (clock.elapsed() > 60000) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  }
  return true;
}

void BM_StudioDropUrDescription(benchmark::State& state) {
  const fs::path ur = fs::path(VANTOR_FIXTURES_DIR) / "robots" / "ur_description";
  if (!fs::is_directory(ur)) return state.SkipWithError("no UR description fixture");
  if (!ViewWidget::canDraw()) return state.SkipWithError("no 3D view on this display");
  for (auto _ : state) {
    state.PauseTiming();
    auto s = std::make_unique<Studio>();
    s->shell.start();
    if (!until([&] { return s->e.app.running(); })) return state.SkipWithError("the studio did not boot");
    Importer& im = s->e.importer;
    int frames = 0;
    QObject::connect(s->shell.window.view(), &ViewWidget::framed, [&frames] { ++frames; });
    state.ResumeTiming();

    s->drop(ur);
    if (!until([&] { return !im.busy() && im.files; })) return state.SkipWithError("the drop was not read");
    im.tick("ur_description/urdf/ur.xacro", false);
    im.tick("ur_description/urdf/ur5e.xacro", true);
    im.load();
    if (!until([&] { return !im.busy(); }) || im.loadedKeys.size() != 1) return state.SkipWithError("the UR5e did not load");
    const int before = frames;
    if (!until([&] { return frames > before; })) return state.SkipWithError("the view drew no frame");

    state.PauseTiming();
    // Panel bodies replaced by redraws are deleted later; they go before the icons they draw with.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    s.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_StudioDropUrDescription)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

}  // namespace
}  // namespace vantor

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  vantor::applyStudioStyle("light");
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
