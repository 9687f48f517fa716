// The studio process: one window showing the engine, the host's command table behind it.
//   vantor [--screenshot FILE [--after MS] [--script FILE] [--panel ID] [--drawer TAB]]
// --screenshot saves a picture of the whole window (open menus included) once the studio has booted
// (MS later, default 600), after the script's actions when there is one, and exits; it is how tests
// and reviewers look at the studio under Xvfb.
#include <cstdio>

#include <QApplication>
#include <QCommandLineParser>
#include <QElapsedTimer>
#include <QFile>
#include <QTimer>

#include "engine/app/engine.h"
#include "engine/core/error.h"
#include "engine/motion/ui/operator_ui.h"
#include "engine/robot/worker_pool.h"
#include "engine/shell/dialogs_relay.h"
#include "engine/shell/drawer.h"
#include "engine/shell/qt_executor.h"
#include "engine/shell/qt_file_offer.h"
#include "engine/shell/qt_file_pick.h"
#include "engine/shell/screenshot_script.h"
#include "engine/shell/shell.h"
#include "engine/shell/studio_picture.h"
#include "engine/shell/view_widget.h"
#include "host/command_table.h"
#include "host/host_runner.h"
#include "host/window_commands.h"

namespace {

constexpr int bootTimeoutMs = 60000;  // a screenshot is taken even when the boot never finishes

void screenshotWhenBooted(vantor::Engine& e, vantor::MainWindow& window, const QString& file, int afterMs,
                          std::vector<vantor::ScriptAction> script) {
  auto* poll = new QTimer(&window);
  auto* clock = new QElapsedTimer;
  clock->start();
  QObject::connect(poll, &QTimer::timeout, &window, [&e, &window, file, afterMs, poll, clock, script] {
    if (!e.app.running() && clock->elapsed() < bootTimeoutMs) return;
    poll->stop();
    delete clock;
    QTimer::singleShot(afterMs, &window, [&e, &window, file, script] {
      vantor::playScreenshotScript(e, &window, script, [&window, file](const std::string& error) {
        if (!error.empty()) std::fprintf(stderr, "%s\n", error.c_str());
        const bool saved = vantor::studioPicture(&window).save(file);
        QCoreApplication::exit(saved && error.empty() ? 0 : 1);
      });
    });
  });
  poll->start(50);
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setApplicationName("Vantor");
  QApplication::setApplicationVersion(VANTOR_VERSION);

  QCommandLineParser args;
  args.addHelpOption();
  args.addVersionOption();
  args.addOption({"screenshot", "Save a picture of the window after boot to FILE and exit.", "FILE"});
  args.addOption({"panel", "With --screenshot: show the panel ID first.", "ID"});
  args.addOption({"drawer", "With --screenshot: open the drawer on tab ID first.", "ID"});
  args.addOption({"after", "With --screenshot: wait MS milliseconds after boot (default 600).", "MS", "600"});
  args.addOption({"script", "With --screenshot: play the actions in FILE before the picture.", "FILE"});
  args.process(app);

  std::vector<vantor::ScriptAction> script;
  if (args.isSet("script")) {
    QFile file(args.value("script"));
    try {
      if (!file.open(QIODevice::ReadOnly)) throw vantor::Error("Cannot read the script " + file.fileName().toStdString());
      script = vantor::parseScreenshotScript(file.readAll().toStdString());
    } catch (const vantor::Error& ex) {
      std::fprintf(stderr, "%s\n", ex.what());
      return 2;
    }
  }

  vantor::QtExecutor executor;
  vantor::DialogsRelay dialogs;
  vantor::StreamConsole console;
  vantor::WorkerPool hostThreads(2);
  const vantor::BackgroundIo fileIo{executor, [&hostThreads](std::function<void()> job) { hostThreads.run(std::move(job)); }};
  vantor::QtFilePick filePick(fileIo);
  vantor::QtFileOffer fileOffer(fileIo);
  vantor::Engine engine({&console, &dialogs, &executor, &fileOffer, &filePick});

  vantor::WindowState windowState;
  windowState.exit = [](int code) {
    QMetaObject::invokeMethod(qApp, [code] { QCoreApplication::exit(code); }, Qt::QueuedConnection);
  };
  vantor::CommandTable commands;
  vantor::addWindowCommands(commands, windowState);
  vantor::HostRunner host(commands, executor, [&hostThreads](std::function<void()> job) { hostThreads.run(std::move(job)); });

  vantor::applyStudioStyle("light");
  vantor::Shell shell(engine, host, windowState, dialogs, vantor::ViewWidget::canDraw());
  vantor::OperatorUi operatorUi(engine, shell);
  if (args.isSet("screenshot")) {
    screenshotWhenBooted(engine, shell.window, args.value("screenshot"), args.value("after").toInt(), std::move(script));
  }
  shell.start();
  if (args.isSet("panel")) shell.ui.show(args.value("panel").toStdString());
  if (args.isSet("drawer")) shell.window.drawer()->showTab(args.value("drawer").toStdString());
  return QApplication::exec();
}
