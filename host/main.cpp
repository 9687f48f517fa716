// The studio process: one window showing the engine, the host's command table behind it.
//   vantor [STATION_FILE] [--screenshot FILE [--after MS] [--script FILE] [--panel ID] [--drawer TAB] [--frames FILE]
//          [--dump FILE]]
// STATION_FILE (a station file, as "Open with" and a double-click on one give it) is opened once the
// studio has booted. --dump writes the open station's data document to FILE after the script.
// --screenshot saves a picture of the whole window (open menus included) once the studio has booted (MS later, default
// 600), after the script's actions when there is one, and exits; it is how tests and reviewers look
// at the studio under Xvfb. The 3D view in it is a frame the view finished drawing. --frames writes
// the view's frame periods from boot to the picture, one number in ms a line.
// The picture replaces FILE whole or not at all.
#include <cstdio>
#include <memory>
#include <utility>

#include <QApplication>
#include <QBuffer>
#include <QCommandLineParser>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPixmap>
#include <QTimer>

#include "engine/app/engine.h"
#include "engine/core/atomic_file.h"
#include "engine/core/error.h"
#include "engine/core/host_file_offer.h"
#include "engine/motion/ui/operator_ui.h"
#include "engine/robot/ui/import_ui.h"
#include "engine/robot/ui/picked_reader.h"
#include "engine/robot/worker_pool.h"
#include "engine/core/bus_events.h"
#include "engine/shell/dialogs_relay.h"
#include "engine/shell/drawer.h"
#include "engine/shell/frame_times.h"
#include "engine/shell/layout.h"
#include "engine/shell/qt_exchange_dialogs.h"
#include "engine/shell/qt_executor.h"
#include "engine/shell/qt_write_file.h"
#include "engine/shell/qt_file_pick.h"
#include "engine/shell/ribbon_studio.h"
#include "engine/shell/screenshot_script.h"
#include "engine/shell/shell.h"
#include "engine/shell/studio_picture.h"
#include "engine/shell/updates.h"
#include "engine/shell/view_widget.h"
#include "engine/station/ui/start_page.h"
#include "engine/station/ui/station_ui.h"
#include "host/command_table.h"
#include "host/file_exchange.h"
#include "host/host_runner.h"
#include "host/settings_file.h"
#include "host/station_commands.h"
#include "host/updates.h"
#include "host/window_commands.h"

namespace {

constexpr int bootTimeoutMs = 60000;  // a screenshot is taken even when the boot never finishes
constexpr int finishedFrameTimeoutMs = 20000;  // and even when the view never finishes a frame

// The picture in the format its file name asks for (PNG without a suffix), written through a
// temporary file renamed into place; false, with the reason on stderr, when it could not be written.
bool saveScreenshot(const QPixmap& picture, const QString& file) {
  const QByteArray suffix = QFileInfo(file).suffix().toLatin1();
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  if (!picture.save(&buffer, suffix.isEmpty() ? "PNG" : suffix.constData())) {
    std::fprintf(stderr, "cannot write %s: no image format for this file name\n", qPrintable(file));
    return false;
  }
  const vantor::FileOfferOutcome outcome = vantor::writeOfferedFile(file, bytes.toStdString());
  if (outcome.status == vantor::FileOfferOutcome::Status::saved) return true;
  std::fprintf(stderr, "cannot write %s: %s\n", qPrintable(file), outcome.text.c_str());
  return false;
}

// Saves the window with the view showing frame (none: as it is), writes the frame times when asked,
// and exits: 0 when all went well.
void saveAndExit(vantor::MainWindow& window, const QString& file, const QImage* frame, std::string error,
                 const vantor::FrameTimes& times, const QString& framesFile) {
  vantor::ViewWidget* view = window.view();
  if (view && frame) view->showStill(*frame);
  const bool saved = saveScreenshot(QPixmap::fromImage(vantor::studioPicture(&window)), file);
  if (view && frame) view->showLive();
  if (saved && error.empty() && !framesFile.isEmpty()) error = times.write(framesFile);
  if (!error.empty()) std::fprintf(stderr, "%s\n", error.c_str());
  QCoreApplication::exit(saved && error.empty() ? 0 : 1);
}

// The picture once the script is played: a grab of the window would draw the view once more, for
// the grab, so the view shows the frame it last finished instead, read right after it was drawn.
void pictureFinishedFrame(vantor::MainWindow& window, const QString& file, const std::string& error,
                          vantor::FrameTimes& times, const QString& framesFile) {
  vantor::ViewWidget* view = window.view();
  // With another document in the centre the view draws no frame: the window is pictured as it is.
  if (!view || !view->renderer() || !view->isVisible()) {
    times.stop();
    return saveAndExit(window, file, nullptr, error, times, framesFile);
  }
  auto waiting = std::make_shared<bool>(true);
  view->grabFinishedFrame([&window, file, error, &times, framesFile, waiting](const QImage& frame) {
    if (!std::exchange(*waiting, false)) return;
    times.stop();
    saveAndExit(window, file, &frame, error, times, framesFile);
  });
  QTimer::singleShot(finishedFrameTimeoutMs, &window, [&window, file, error, &times, framesFile, waiting] {
    if (!std::exchange(*waiting, false)) return;
    times.stop();
    saveAndExit(window, file, nullptr, error.empty() ? "The 3D view finished no frame to picture" : error, times,
                framesFile);
  });
}

// Opens the station file once the engine runs; *busy holds until it is open (or failed, with a toast).
void openAtStart(vantor::Engine& e, QWidget* window, const QString& path, std::shared_ptr<bool> busy) {
  *busy = true;
  auto* poll = new QTimer(window);
  QObject::connect(poll, &QTimer::timeout, window, [&e, poll, path, busy] {
    if (!e.app.running()) return;
    poll->stop();
    poll->deleteLater();
    const vantor::PickedFile file = vantor::readPickedFile(path.toStdString());
    if (!file.error.empty()) {
      e.toast.show("Could not open the station: " + file.error, "error");
      *busy = false;
      return;
    }
    const nlohmann::json doc = nlohmann::json::parse(file.data, nullptr, false);
    const nlohmann::json data = doc.is_object() && doc.contains("data") ? doc["data"] : doc;
    e.station.loadData(data, [&e, busy, doc](std::optional<std::string> error) {
      if (error) {
        e.toast.show("Could not open the station: " + *error, "error");
      } else {
        if (doc.is_object() && doc.contains("meta") && doc["meta"].is_object()) {
          const nlohmann::json& m = doc["meta"];
          if (m.contains("name") && m["name"].is_string()) e.station.name = m["name"];
          if (m.contains("desc") && m["desc"].is_string()) e.station.desc = m["desc"];
        }
        // A file from outside the stations folder is saved there under a new id.
        e.station.id.reset();
        e.station.dirty = false;
        e.station.title();
      }
      *busy = false;
    });
  });
  poll->start(50);
}

void screenshotWhenBooted(vantor::Engine& e, vantor::MainWindow& window, const QString& file, int afterMs,
                          std::vector<vantor::ScriptAction> script, vantor::FrameTimes& times,
                          const QString& framesFile, std::shared_ptr<bool> opening, const QString& dumpFile) {
  if (vantor::ViewWidget* view = window.view())
    QObject::connect(view, &vantor::ViewWidget::framed, &window, [&times, view] { times.frame(view->frameMs()); });
  auto* poll = new QTimer(&window);
  auto* clock = new QElapsedTimer;
  clock->start();
  QObject::connect(poll, &QTimer::timeout, &window,
                   [&e, &window, file, afterMs, poll, clock, script, &times, framesFile, opening, dumpFile] {
    if ((!e.app.running() || *opening) && clock->elapsed() < bootTimeoutMs) return;
    poll->stop();
    delete clock;
    times.start();
    QTimer::singleShot(afterMs, &window, [&e, &window, file, script, &times, framesFile, dumpFile] {
      vantor::playScreenshotScript(e, &window, script, [&e, &window, file, &times, framesFile, dumpFile](std::string error) {
        if (error.empty() && !dumpFile.isEmpty()) {
          try {
            vantor::writeFileAtomically(dumpFile.toStdString(), e.station.serialize().dump());
          } catch (const std::exception& ex) {
            error = ex.what();
          }
        }
        pictureFinishedFrame(window, file, error, times, framesFile);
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
  args.addOption({"frames", "With --screenshot: write the 3D view's frame times in ms to FILE, one a line.", "FILE"});
  args.addOption({"dump", "With --screenshot: write the open station's data document to FILE after the script.", "FILE"});
  args.addPositionalArgument("STATION_FILE", "A station file to open at start.", "[STATION_FILE]");
  args.process(app);
  if (args.isSet("dump") && !args.isSet("screenshot")) {
    std::fprintf(stderr, "--dump needs --screenshot\n");
    return 2;
  }
  if (args.isSet("frames") && !args.isSet("screenshot")) {
    std::fprintf(stderr, "--frames needs --screenshot\n");
    return 2;
  }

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
  // The host is there before the engine: the engine's downloads go through its Save dialog.
  vantor::CommandTable commands;
  vantor::HostRunner host(commands, executor, [&hostThreads](std::function<void()> job) { hostThreads.run(std::move(job)); });
  vantor::QtSaveDialog saveDialog;
  vantor::QtFolderDialog folderDialog;
  vantor::FileExchange fileExchange{saveDialog, folderDialog};
  vantor::addFileExchangeCommands(commands, fileExchange);
  vantor::HostFileOffer fileOffer(host);
  vantor::Engine engine({&console, &dialogs, &executor, &fileOffer, &filePick});

  vantor::WindowState windowState;
  windowState.exit = [](int code) {
    QMetaObject::invokeMethod(qApp, [code] { QCoreApplication::exit(code); }, Qt::QueuedConnection);
  };
  vantor::addWindowCommands(commands, windowState);
  vantor::addStationCommands(commands, vantor::StationsSetup::fromEnvironment());
  engine.stations.host = &host;

  vantor::UpdateSetup updateSetup;
  try {
    updateSetup.config = vantor::UpdateConfig::fromEnvironment();
  } catch (const vantor::Error& ex) {
    // A broken settings file leaves the built-in settings; the reason shows in the console.
    std::fprintf(stderr, "%s\n", ex.what());
    updateSetup.config.platform = vantor::platformKey();
  }
  updateSetup.send = [&host](const std::string& event, nlohmann::json payload) { host.send(event, std::move(payload)); };
  updateSetup.install = vantor::UpdateSetup::installHere([&windowState] { windowState.exit(0); });
  vantor::UpdateService updateService(std::move(updateSetup));
  vantor::addUpdateCommands(commands, updateService);

  vantor::applyStudioStyle("light");
  vantor::Shell shell(engine, host, windowState, dialogs, vantor::ViewWidget::canDraw());
  // First, so that Import leads the panels.
  vantor::ImportUi importUi(engine, shell, host, vantor::pickedFileReader(commands));
  vantor::OperatorUi operatorUi(engine, shell);
  vantor::StationUi stationUi(engine, shell);
  vantor::Studio studio(engine, shell, stationUi, operatorUi, importUi);
  // The window layout is kept across starts; settings of earlier builds go first.
  vantor::SettingsFile settings(vantor::SettingsFile::defaultPath());
  try {
    vantor::removeLegacySettings(settings);
  } catch (const vantor::Error& ex) {
    std::fprintf(stderr, "%s\n", ex.what());
  }
  vantor::Layout layout(engine, shell, settings);
  operatorUi.program.follow(layout);
  layout.init();
  vantor::Updates updates(engine, *shell.window.modal(), shell.icons, &host, updateService.serverName());
  stationUi.startPage().updates = &updates;
  updates.onBusyChanged = [&stationUi] { stationUi.startPage().render(); };
  vantor::FrameTimes frameTimes;
  auto opening = std::make_shared<bool>(false);
  if (!args.positionalArguments().isEmpty()) openAtStart(engine, &shell.window, args.positionalArguments().front(), opening);
  // An interactive start without a station file begins on the File page once the first robot is
  // there; pictures and opened files show the studio itself.
  if (!args.isSet("screenshot") && args.positionalArguments().isEmpty()) {
    engine.bus.on(vantor::ev::robotLoaded, [&stationUi, first = true]() mutable {
      if (!std::exchange(first, false)) return;
      stationUi.startPage().showView("recent");
    });
  }
  if (args.isSet("screenshot")) {
    screenshotWhenBooted(engine, shell.window, args.value("screenshot"), args.value("after").toInt(), std::move(script),
                         frameTimes, args.value("frames"), opening, args.value("dump"));
  }
  shell.start();
  if (args.isSet("panel")) shell.ui.show(args.value("panel").toStdString());
  if (args.isSet("drawer")) shell.window.drawer()->showTab(args.value("drawer").toStdString());
  return QApplication::exec();
}
