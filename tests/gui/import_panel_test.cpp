// The Import panel in the studio: the panda and UR description folders dropped on the window ask
// which robot files to load with the right ones ticked first; ticking changes the load button, a
// load whose xacro file lacks its arguments keeps the panda and shows the failure; the arguments
// filled in, the UR comes in too, both with all their meshes, and a saved station opens in a fresh
// engine with the folders gone.
#include <filesystem>
#include <fstream>
#include <sstream>

#include <QCheckBox>
#include <QDropEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QUrl>

#include "engine/app/engine.h"
#include "engine/core/dev_console.h"
#include "engine/core/queue_executor.h"
#include "engine/robot/ui/import_script.h"
#include "engine/robot/ui/import_ui.h"
#include "engine/robot/ui/picked_reader.h"
#include "engine/shell/boot_screen.h"
#include "engine/shell/dialogs_relay.h"
#include "engine/shell/qt_executor.h"
#include "engine/shell/screenshot_script.h"
#include "engine/shell/shell.h"
#include "engine/shell/side_pane.h"
#include "host/command_table.h"
#include "host/host_runner.h"
#include "host/station_commands.h"
#include "host/window_commands.h"
#include "tests/gui/gui_suite.h"
#include "tests/gui/studio_process.h"
#include "tests/support/machine_inputs.h"

namespace vantor::gui {

namespace {

namespace fs = std::filesystem;

const std::string kUr = "ur_description/urdf/ur.xacro";

// The studio without its 3D view, a stations folder behind its host commands.
struct ImportStudio {
  explicit ImportStudio(const fs::path& stations) {
    addStationCommands(commands, StationsSetup::at(stations));
    e.stations.host = &host;
  }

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
  QTimer frames;

  // The window and its panels with a frame loop, without booting a built-in robot.
  void start() {
    shell.ui.init(shell.window.sidePane(), shell.window.rail());
    shell.window.bootScreen()->hide();
    shell.window.show();
    QObject::connect(&frames, &QTimer::timeout, &shell.window, [this] { e.app.frame(e.clock.nowMs()); });
    frames.start(16);
  }

  template <class W>
  W* find(const std::string& name) const {
    return shell.window.sidePane()->findChild<W*>(QString::fromStdString(name));
  }
  void drop(const std::vector<fs::path>& folders) {
    QMimeData mime;
    QList<QUrl> urls;
    for (const fs::path& f : folders) urls << QUrl::fromLocalFile(QString::fromStdString(f.string()));
    mime.setUrls(urls);
    // Qt delivers a drop only to the widget that took the drag's enter.
    QDragEnterEvent enter(QPoint(700, 400), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&shell.window, &enter);
    QDropEvent event(QPointF(700, 400), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&shell.window, &event);
  }
  const RobotInstance* robot(const std::string& name) const {
    for (const LibraryEntry& en : e.library.entries)
      if (en.rb && en.rb->name == name) return en.rb.get();
    return nullptr;
  }
};

void writeFile(const fs::path& file, const std::string& text) {
  std::ofstream(file) << text;
}

std::size_t visualCount(const RobotInstance& rb) {
  std::size_t n = 0;
  for (const auto& link : rb.visuals) n += link.second.size();
  return n;
}

}  // namespace

class ImportPanelTest : public QObject {
  Q_OBJECT

private Q_SLOTS:
  void dropChooseFillLoadSaveAndReopen() {
    const std::optional<fs::path> fixtures = test::robotFixtures();
    if (!fixtures) VANTOR_QSKIP_ABSENT("no robot fixtures");
    QTemporaryDir dir;
    const fs::path root = dir.path().toStdString();
    const fs::path pkgs = root / "pkgs";
    fs::create_directories(pkgs);
    for (const char* pkg : {"panda_description", "ur_description"})
      fs::copy(*fixtures / pkg, pkgs / pkg, fs::copy_options::recursive);

    std::string stationId;
    std::map<std::string, std::size_t> visuals;  // robot name → meshes drawn
    {
      ImportStudio s(root / "stations");
      s.start();

      s.drop({pkgs / "panda_description", pkgs / "ur_description"});
      QTRY_VERIFY_WITH_TIMEOUT(!s.e.importer.busy() && s.e.importer.files, 20000);
      QCOMPARE(s.shell.ui.current.value_or(""), std::string("import"));

      // Each package's likely main file comes first in its group, ticked; the rest wait unticked.
      std::vector<std::string> boxes;
      for (QCheckBox* box : s.shell.window.sidePane()->findChildren<QCheckBox*>())
        boxes.push_back(box->objectName().toStdString());
      QVERIFY(boxes.size() >= 4);
      QCOMPARE(boxes[0], std::string("cand:panda_description/urdf/panda.urdf"));
      QCOMPARE(boxes[1], std::string("cand:panda_description/urdf/panda_collision.urdf"));
      QCOMPARE(boxes[2], "cand:" + kUr);
      QVERIFY(s.find<QCheckBox>(boxes[0])->isChecked());
      QVERIFY(!s.find<QCheckBox>(boxes[1])->isChecked());
      QVERIFY(s.find<QCheckBox>(boxes[2])->isChecked());
      QCOMPARE(s.find<QPushButton>("importLoad")->text(), QString("Load 2 robots"));

      // A tick is one more robot to load; taken back, the list is as it was.
      s.find<QCheckBox>("cand:ur_description/urdf/ur10e.xacro")->click();
      QCOMPARE(s.find<QPushButton>("importLoad")->text(), QString("Load 3 robots"));
      s.find<QCheckBox>("cand:ur_description/urdf/ur10e.xacro")->click();
      QCOMPARE(s.find<QPushButton>("importLoad")->text(), QString("Load 2 robots"));

      // The UR file needs its robot model: the panda loads, the UR is kept ticked under the failure.
      QVERIFY(s.find<QLineEdit>("arg:" + kUr + ":robot_model"));
      QCOMPARE(s.find<QLineEdit>("arg:" + kUr + ":safety_limits")->text(), QString("false"));
      s.find<QPushButton>("importLoad")->click();
      QTRY_VERIFY_WITH_TIMEOUT(!s.e.importer.busy(), 30000);
      QVERIFY(s.robot("panda"));
      QCOMPARE(s.e.importer.errorTitle, std::string("Loaded 1, 1 could not load"));
      QLabel* why = s.find<QLabel>("importErrorText");
      QVERIFY(why);
      QVERIFY2(why->text().contains("robot_model"), qPrintable(why->text()));
      QVERIFY(s.find<QCheckBox>("cand:" + kUr)->isChecked());
      QVERIFY(!s.find<QCheckBox>("cand:panda_description/urdf/panda.urdf")->isChecked());

      // Typed as a user does: the model and the parameter files its launch file would give.
      const fs::path config = pkgs / "ur_description/config/ur5e";
      const std::pair<const char*, std::string> typed[] = {
          {"robot_model", "ur5e"},
          {"joint_limit_params", (config / "joint_limits.yaml").string()},
          {"kinematics_params", (config / "default_kinematics.yaml").string()},
          {"physical_params", (config / "physical_parameters.yaml").string()},
          {"visual_params", (config / "visual_parameters.yaml").string()}};
      for (const auto& [name, value] : typed) {
        QLineEdit* field = s.find<QLineEdit>("arg:" + kUr + ":" + name);
        QVERIFY2(field, name);
        QTest::keyClicks(field, QString::fromStdString(value));
      }
      s.find<QPushButton>("importLoad")->click();
      QTRY_VERIFY_WITH_TIMEOUT(!s.e.importer.busy(), 30000);
      QVERIFY2(s.e.importer.error.empty(), s.e.importer.error.c_str());
      QVERIFY(!s.e.importer.files);  // cleared: nothing left to ask

      const RobotInstance* panda = s.robot("panda");
      const RobotInstance* ur = s.robot("ur5e_robot");
      QVERIFY(panda && ur);
      QCOMPARE(s.e.library.active(), ur);
      for (const RobotInstance* rb : {panda, ur}) {
        QVERIFY2(rb->missing.empty(), rb->missing.empty() ? "" : rb->missing.front().c_str());
        QVERIFY(visualCount(*rb) > 0);
        visuals[rb->name] = visualCount(*rb);
      }
      // The second beside the first, not on top of it.
      QVERIFY(ur->placement.xyz.y > panda->placement.xyz.y + 0.5);
      // Each keeps its own package only.
      QVERIFY(!ur->source->files->get("panda_description/urdf/panda.urdf"));
      QVERIFY(ur->source->files->get("ur_description/meshes/ur5e/visual/base.dae"));

      s.e.station.adopt("Imported");
      bool saved = false;
      std::optional<std::string> error;
      s.e.station.save([&](std::optional<std::string> e) {
        error = std::move(e);
        saved = true;
      });
      QTRY_VERIFY_WITH_TIMEOUT(saved, 30000);
      QVERIFY2(!error, error ? error->c_str() : "");
      stationId = *s.e.station.id;
    }

    // The folders are gone: the station brings the robots' files itself.
    fs::remove_all(pkgs);
    QueueExecutor executor;
    CommandTable commands;
    addStationCommands(commands, StationsSetup::at(root / "stations"));
    HostRunner host{commands, executor};
    std::ostringstream quiet;
    StreamConsole console{quiet};
    Engine fresh{{&console, nullptr, &executor}};
    fresh.stations.host = &host;
    bool opened = false;
    std::optional<std::string> error;
    fresh.station.load(stationId, nlohmann::json::object(), [&](std::optional<std::string> e) {
      error = std::move(e);
      opened = true;
    });
    QVERIFY(executor.runUntil([&] { return opened; }, std::chrono::seconds(60)));
    QVERIFY2(!error, error ? error->c_str() : "");
    for (const auto& [name, count] : visuals) {
      const RobotInstance* rb = nullptr;
      for (const LibraryEntry& en : fresh.library.entries)
        if (en.rb && en.rb->name == name) rb = en.rb.get();
      QVERIFY2(rb, name.c_str());
      QVERIFY2(rb->missing.empty(), rb->missing.empty() ? "" : rb->missing.front().c_str());
      QCOMPARE(visualCount(*rb), count);
    }
  }

  // The screenshot script's import actions do what the drop and the panel do, and name what they
  // could not find.
  void scriptActionsImportTickArgAndLoad() {
    QTemporaryDir dir;
    const fs::path pkg = fs::path(dir.path().toStdString()) / "arm_pkg";
    fs::create_directories(pkg / "urdf");
    const std::string body = "<link name=\"base\"/><link name=\"tip\"/><joint name=\"j\" type=\"fixed\">"
                             "<parent link=\"base\"/><child link=\"tip\"/></joint></robot>";
    writeFile(pkg / "urdf/arm.urdf.xacro",
              "<robot xmlns:xacro=\"http://ros.org/wiki/xacro\" name=\"$(arg model)\"><xacro:arg name=\"model\"/>" + body);
    writeFile(pkg / "urdf/other.urdf.xacro", "<robot xmlns:xacro=\"http://ros.org/wiki/xacro\" name=\"other\">" + body);
    ImportStudio s(fs::path(dir.path().toStdString()) / "stations");
    s.start();
    auto run = [&](const std::string& line) {
      std::vector<ScriptAction> actions = parseScreenshotScript(line);
      std::optional<std::string> error;
      runImportAction(s.e, actions.at(0), [&](const std::string& e) { error = e; });
      if (!QTest::qWaitFor([&] { return error.has_value(); }, 30000)) return std::string("no answer");
      return *error;
    };
    const std::string arm = "arm_pkg/urdf/arm.urdf.xacro";
    QCOMPARE(run("import " + (fs::path(dir.path().toStdString()) / "gone").string()),
             "Script line 1: no folder or file " + (fs::path(dir.path().toStdString()) / "gone").string());
    QCOMPARE(run("import " + pkg.string()), std::string());
    QVERIFY(s.e.importer.files && s.e.library.entries.empty());  // two equal files: it asks
    QCOMPARE(run("tick arm_pkg/urdf/none.urdf"),
             "Script line 1: no robot file \"arm_pkg/urdf/none.urdf\" to tick (candidates: " + arm +
                 ", arm_pkg/urdf/other.urdf.xacro)");
    QCOMPARE(run("arg " + arm + " size 3"), "Script line 1: " + arm + " has no xacro argument \"size\" (tick it first)");
    QCOMPARE(run("arg " + arm + " model my arm"), std::string());
    QCOMPARE(s.find<QLineEdit>("arg:" + arm + ":model")->text(), QString("my arm"));
    QCOMPARE(run("tick arm_pkg/urdf/other.urdf.xacro"), std::string());
    QCOMPARE(run("import-load"), std::string());
    QVERIFY(s.robot("my arm") && s.robot("other"));
  }
};

static SuiteRegistration<ImportPanelTest> registration;

}  // namespace vantor::gui

#include "import_panel_test.moc"
