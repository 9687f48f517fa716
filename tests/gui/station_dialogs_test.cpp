// The studio's station commands in one process with the real window, the host's station and window
// commands and the real station: New and Open answered in their dialogs as a user does, the views
// letting go of the old station, and "Save changes?" when the window is closed with unsaved
// changes.
#include <filesystem>
#include <fstream>

#include <QElapsedTimer>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include "engine/app/engine.h"
#include "engine/core/queue_executor.h"
#include "engine/render/input.h"
#include "engine/render/render.h"
#include "engine/shell/dialogs_relay.h"
#include "engine/shell/modal.h"
#include "engine/shell/screenshot_script.h"
#include "engine/shell/select_box.h"
#include "engine/shell/shell.h"
#include "engine/shell/view_widget.h"
#include "engine/station/ui/station_ui.h"
#include "host/command_table.h"
#include "host/host_runner.h"
#include "host/station_commands.h"
#include "host/window_commands.h"
#include "tests/gui/gui_suite.h"

namespace vantor::gui {

namespace {

struct Studio {
  explicit Studio(const std::filesystem::path& stations) {
    addStationCommands(table, StationsSetup::at(stations));
    addWindowCommands(table, state);
    state.exit = [this](int code) { exits.push_back(code); };
    e.stations.host = &host;
    shell.window.resize(1440, 900);
    shell.window.show();
    if (!QTest::qWaitForWindowExposed(&shell.window)) qWarning("the studio window was not exposed");
  }

  // Lets the host's answers, robot builds and the dialogs' timers run until done holds.
  bool until(const std::function<bool()>& done, int ms = 30000) {
    QElapsedTimer t;
    t.start();
    while (!done()) {
      if (t.elapsed() > ms) return false;
      executor.drain();
      QCoreApplication::processEvents();
      QTest::qWait(2);
    }
    return true;
  }
  Modal& modal() { return *shell.window.modal(); }
  bool asking(const QString& button) {
    return until([&] { return modal().isOpen() && modal().button(button); }, 5000);
  }
  void press(const QString& button) {
    QVERIFY2(asking(button), qPrintable("no \"" + button + "\" button"));
    QTest::mouseClick(modal().button(button), Qt::LeftButton);
    until([] { return true; });
  }
  // Picks the option in the dialog's list, then presses ok.
  void pick(const QString& option, const QString& ok) {
    QVERIFY(asking(ok));
    auto* list = modal().card()->findChild<SelectBox*>();
    QVERIFY(list);
    const int at = list->findText(option);
    QVERIFY2(at >= 0, qPrintable(option));
    list->setCurrentIndex(at);
    press(ok);
  }
  void typeInto(const QString& text, const QString& ok) {
    QVERIFY(asking(ok));
    auto* field = modal().card()->findChild<QLineEdit*>();
    QVERIFY(field);
    field->selectAll();
    QTest::keyClicks(field, text);
    press(ok);
  }

  QueueExecutor executor;
  CommandTable table;
  WindowState state;
  std::vector<int> exits;
  HostRunner host{table, executor};
  DialogsRelay relay;
  Engine e{EngineSeams{nullptr, &relay, &executor}};
  Shell shell{e, host, state, relay, ViewWidget::canDraw()};
  StationUi stationUi{e, shell};
};

}  // namespace

class StationDialogsTest : public QObject {
  Q_OBJECT

private Q_SLOTS:
  void newAndOpenAnsweredInTheirDialogs() {
    QTemporaryDir dir;
    Studio s(dir.filePath("stations").toStdString());
    const std::string robotName = s.e.station.catalog().front().name;

    s.stationUi.newStation();
    s.pick(QString::fromStdString(robotName), "Next");
    s.typeInto("Cell A", "Create");
    QVERIFY(s.until([&] { return s.e.station.open && s.e.library.active(); }));
    QCOMPARE(s.e.station.name, std::string("Cell A"));
    QCOMPARE(s.shell.window.windowTitle(), QString("Cell A * — Vantor"));
    QCOMPARE(s.state.dirty.load(), true);
    s.stationUi.save();
    QVERIFY(s.until([&] { return !s.e.station.dirty; }));
    QCOMPARE(s.state.dirty.load(), false);

    // What the view shows of Cell A goes with it (where GL can draw: under a real X server).
    ViewWidget* view = s.shell.window.view();
    if (view) {
      view->input().clicked = V3{0.1, 0.2, 0.3};
      if (Render* r = view->renderer()) {
        r->trace = {V3{0, 0, 1}, V3{0, 0, 1.1}};
        r->ghost = std::vector<double>(6, 0.1);
        r->selLink = "link_2";
      }
    }
    s.stationUi.newStation();
    s.pick("Empty station", "Next");
    s.typeInto("Cell B", "Create");
    QVERIFY(s.until([&] { return s.e.station.name == "Cell B"; }));
    QVERIFY(!s.e.library.active());
    if (view) {
      QVERIFY(!view->input().clicked);
      if (Render* r = view->renderer()) {
        QVERIFY(r->trace.empty());
        QVERIFY(!r->ghost);
        QVERIFY(r->selLink.empty());
      }
    }

    // Cell B was never saved: Open asks first, then lists what is stored.
    s.stationUi.open();
    s.press("Discard changes");
    s.pick("Cell A", "Open");
    QVERIFY(s.until([&] { return s.e.station.name == "Cell A" && s.e.library.active(); }));
    QVERIFY(!s.e.station.dirty);
    QCOMPARE(s.shell.window.windowTitle(), QString("Cell A — Vantor"));

    // Info stores the description without a save.
    s.stationUi.editInfo();
    s.typeInto("  the welding cell  ", "Save");
    QVERIFY(s.until([&] { return s.e.toast.items().back().text == "Description saved"; }));
    QCOMPARE(s.e.station.desc, std::string("the welding cell"));
    QVERIFY(!s.e.station.dirty);
  }

  // The script's station actions do what the menu does, without its questions.
  void scriptedRobotLibraryInfoAndClose() {
    QTemporaryDir dir;
    Studio s(dir.filePath("stations").toStdString());
    const std::string id = BUILTIN().begin()->id;
    auto play = [&](const std::string& script) {
      std::optional<std::string> error;
      playScreenshotScript(s.e, &s.shell.window, parseScreenshotScript(script), [&](const std::string& e) { error = e; });
      s.until([&] { return error.has_value(); });
      return error.value_or("did not finish");
    };
    QCOMPARE(play("new\nsave\nadd-robot builtin:" + id + "\nset-home\ndesc the cell"), std::string());
    QCOMPARE(s.e.library.entries.size(), size_t(2));
    const LibraryEntry& added = s.e.library.entries[1];
    QCOMPARE(s.e.library.currentKey, std::optional<std::string>(added.key));
    QVERIFY(added.rb->placement.xyz.y > 0);
    QCOMPARE(s.e.station.desc, std::string("the cell"));
    QCOMPARE(s.e.toast.items().back().text, "Home of " + added.name + " set to its current pose");
    QCOMPARE(play("remove-robot " + s.e.library.entries[0].key), std::string());
    QCOMPARE(s.e.library.entries.size(), size_t(1));
    QCOMPARE(play("add-robot no_such_robot"), std::string("Script line 1: no robot \"no_such_robot\" in the robot library"));
    QCOMPARE(play("close"), std::string());
    QVERIFY(!s.e.station.open);
    QVERIFY(s.e.library.entries.empty());
    QCOMPARE(s.shell.window.windowTitle(), QString("Vantor"));
  }

  void closeWhileDirty_data() {
    QTest::addColumn<QString>("press");  // the button pressed in "Save changes?"
    QTest::addColumn<bool>("saveWorks");
    QTest::addColumn<bool>("quits");
    QTest::newRow("cancel") << "Cancel" << true << false;
    QTest::newRow("don't save") << "Don't save" << true << true;
    QTest::newRow("save") << "Save" << true << true;
    QTest::newRow("save fails") << "Save" << false << false;
  }
  void closeWhileDirty() {
    QFETCH(QString, press);
    QFETCH(bool, saveWorks);
    QFETCH(bool, quits);
    QTemporaryDir dir;
    const std::filesystem::path stations = dir.filePath("stations").toStdString();
    Studio s(stations);
    bool made = false;
    s.e.station.newStation("Cell A", std::nullopt, [&](auto) { made = true; });
    QVERIFY(s.until([&] { return made && s.state.dirty.load(); }));
    // A full disk as the store meets it: the station's folder cannot be made.
    if (!saveWorks) {
      std::filesystem::create_directories(stations);
      std::ofstream(stations / *s.e.station.id) << "in the way";
    }

    QVERIFY(!s.shell.window.close());  // held
    QVERIFY(s.asking(press));
    QCOMPARE(s.modal().button("Save") != nullptr, true);
    s.press(press);
    s.until([&] { return !s.exits.empty(); }, quits ? 30000 : 300);
    QCOMPARE(s.exits, quits ? std::vector<int>{0} : std::vector<int>{});
    QCOMPARE(s.e.station.dirty, !(press == "Save" && saveWorks));
    if (press == "Save") QCOMPARE(std::filesystem::exists(stations / *s.e.station.id / "station.json"), saveWorks);
    if (!saveWorks) QVERIFY(s.e.toast.items().back().text.starts_with("Could not save the station: "));
    QVERIFY(s.shell.window.isVisible());
  }
};

static SuiteRegistration<StationDialogsTest> registration;

}  // namespace vantor::gui

#include "station_dialogs_test.moc"
