// The studio's station commands in one process with the real window, the host's station and window
// commands and the real station: New and Open answered in their dialogs as a user does, the views
// letting go of the old station, "Save changes?" when the window is closed with unsaved
// changes, and the edit history's keys and arrows.
#include <filesystem>
#include <fstream>

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include "engine/app/engine.h"
#include "engine/core/queue_executor.h"
#include "engine/render/input.h"
#include "engine/render/render.h"
#include "engine/shell/dialogs_relay.h"
#include "engine/shell/modal.h"
#include "engine/shell/screenshot_script.h"
#include "engine/shell/select_box.h"
#include "engine/shell/shell.h"
#include "engine/shell/ribbon_tab_row.h"
#include "engine/shell/updates.h"
#include "engine/shell/view_widget.h"
#include "engine/station/ui/start_page.h"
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
  StartPage& page() { return stationUi.startPage(); }
  // The File page's widget of that name and, for rows and cards, that property value.
  template <class W = QWidget>
  W* onPage(const char* name, const char* prop = nullptr, const QString& value = {}) {
    W* found = nullptr;
    until([&] {
      for (W* w : page().findChildren<W*>(name))
        if (w->isVisible() && (!prop || w->property(prop).toString() == value)) found = w;
      return found != nullptr;
    }, 5000);
    return found;
  }
  // The New page: the name typed, the card picked, then Create station.
  void create(const QString& name, const QString& cat) {
    stationUi.newStation();
    QVERIFY(until([&] { return page().listed; }));
    auto* field = onPage<QLineEdit>("newName");
    QVERIFY(field);
    field->selectAll();
    QTest::keyClicks(field, name);
    QWidget* card = onPage("catCard", "cat", cat);
    QVERIFY(card);
    QTest::mouseClick(card, Qt::LeftButton);
    QTest::mouseClick(onPage<QPushButton>("createStation"), Qt::LeftButton);
  }
  bool asking(const QString& button) {
    return until([&] { return modal().isOpen() && modal().button(button); }, 5000);
  }
  void press(const QString& button) {
    QVERIFY2(asking(button), qPrintable("no \"" + button + "\" button"));
    QTest::mouseClick(modal().button(button), Qt::LeftButton);
    until([] { return true; });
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

// A key pressed at whatever has the focus.
void press(Studio& s, Qt::Key key, Qt::KeyboardModifiers m) {
  QWidget* at = QApplication::focusWidget() ? QApplication::focusWidget() : &s.shell.window;
  QTest::keyClick(at, key, m);
}

class StationDialogsTest : public QObject {
  Q_OBJECT

private Q_SLOTS:
  // The edit history's arrows follow it; Ctrl+Z, Ctrl+Y and Ctrl+Shift+Z step through it unless a
  // text box keeps the key or a dialog is open; a pointer held in the window holds it back.
  void arrowsAndKeysFollowTheHistory() {
    QTemporaryDir dir;
    Studio s(dir.filePath("stations").toStdString());
    QToolButton* undo = s.shell.window.tabRow()->findChild<QToolButton*>("undoButton");
    QToolButton* redo = s.shell.window.tabRow()->findChild<QToolButton*>("redoButton");
    QVERIFY(undo && redo);
    s.shell.window.setFocus();
    press(s, Qt::Key_Z, Qt::ControlModifier);
    QVERIFY2(s.e.toast.items().empty(), "no station open: the key does nothing");

    bool made = false;
    s.e.station.newStation("Cell", s.e.station.catalog().front(), [&](auto) { made = true; });
    QVERIFY(s.until([&] { return made; }));
    s.e.undo.check(true);
    QVERIFY(!undo->isEnabled());
    QCOMPARE(undo->toolTip(), QString("Nothing to undo"));
    s.e.sceneObjs.add("box");
    s.e.undo.check(true);
    QVERIFY(undo->isEnabled());
    QCOMPARE(undo->toolTip(), QString("Undo objects (Ctrl+Z)"));
    QVERIFY(!redo->isEnabled());
    QCOMPARE(redo->toolTip(), QString("Nothing to redo"));

    // A text box keeps its own undo.
    auto* field = new QLineEdit(s.shell.window.viewArea());
    field->show();
    field->setFocus();
    QVERIFY(s.until([&] { return QApplication::focusWidget() == field; }, 2000));
    press(s, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(s.e.undo.past.size(), size_t(1));
    delete field;

    s.shell.window.setFocus();
    press(s, Qt::Key_Z, Qt::ControlModifier | Qt::AltModifier);
    QCOMPARE(s.e.undo.past.size(), size_t(1));
    press(s, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(s.e.sceneObjs.list.size(), size_t(0));
    QVERIFY(redo->isEnabled());
    QCOMPARE(redo->toolTip(), QString("Redo objects (Ctrl+Y)"));
    press(s, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(s.e.sceneObjs.list.size(), size_t(1));
    QTest::mouseClick(undo, Qt::LeftButton);
    QCOMPARE(s.e.sceneObjs.list.size(), size_t(0));
    press(s, Qt::Key_Y, Qt::ControlModifier);
    QCOMPARE(s.e.sceneObjs.list.size(), size_t(1));

    // While a dialog is open the keys do nothing.
    s.e.dialogs.confirm({"Remove robot", "Remove it?", "Remove", true}, [](bool) {});
    QVERIFY(s.until([&] { return s.shell.window.modal()->isOpen(); }, 5000));
    press(s, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(s.e.sceneObjs.list.size(), size_t(1));

    // A button held in the window holds the history back until it goes up.
    QWidget* area = s.shell.window.viewArea();
    QTest::mousePress(area, Qt::LeftButton, {}, QPoint(200, 200));
    QVERIFY(s.e.undo.down);
    QTest::mouseRelease(area, Qt::LeftButton, {}, QPoint(200, 200));
    QVERIFY(!s.e.undo.down);
  }
  void newOpenAndInfoOnTheFilePage() {
    QTemporaryDir dir;
    Studio s(dir.filePath("stations").toStdString());

    s.create("Cell A", QString::fromStdString(s.e.station.catalog().front().id));
    QVERIFY(s.until([&] { return s.e.station.open && s.e.library.active(); }));
    QVERIFY(!s.page().isOpen());
    QCOMPARE(s.e.station.name, std::string("Cell A"));
    QCOMPARE(s.shell.window.windowTitle(), QString("Cell A * — Vantor"));
    QCOMPARE(s.state.dirty.load(), true);
    s.stationUi.save();
    QVERIFY(s.until([&] { return !s.e.station.dirty; }));
    QCOMPARE(s.state.dirty.load(), false);
    const std::string cellA = *s.e.station.id;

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
    s.create("Cell B", "empty");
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

    // Cell B was never saved: opening Cell A from the list asks first.
    s.stationUi.open();
    QWidget* row = s.onPage("stationRow", "stationId", QString::fromStdString(cellA));
    QVERIFY(row);
    QTest::mouseDClick(row, Qt::LeftButton);
    s.press("Discard changes");
    QVERIFY(s.until([&] { return s.e.station.name == "Cell A" && s.e.library.active(); }));
    QVERIFY(!s.e.station.dirty);
    QCOMPARE(s.shell.window.windowTitle(), QString("Cell A — Vantor"));

    // Info stores the description without a save, once the field is left.
    s.stationUi.editInfo();
    auto* desc = s.onPage<QPlainTextEdit>("stationDesc");
    QVERIFY(desc);
    desc->setFocus();
    QTest::keyClicks(desc, "  the welding cell  ");
    s.page().setFocus();
    QVERIFY(s.until([&] { return s.e.toast.items().back().text == "Description saved"; }));
    QCOMPARE(s.e.station.desc, std::string("the welding cell"));
    QVERIFY(!s.e.station.dirty);
  }

  // Open lists the stored stations newest first; the search narrows them, a duplicate of the row
  // becomes the selection, and a double-click on its picture opens it.
  void recentSearchDuplicateAndOpenByPicture() {
    QTemporaryDir dir;
    Studio s(dir.filePath("stations").toStdString());
    std::optional<std::string> error;
    playScreenshotScript(s.e, &s.shell.window, parseScreenshotScript("new\nsave-as Cell A\nnew\nsave-as Paint shop\nclose"),
                         [&](const std::string& e) { error = e; });
    QVERIFY(s.until([&] { return error.has_value(); }));
    QCOMPARE(*error, std::string());

    s.stationUi.open();
    QVERIFY(s.until([&] { return s.page().listed && s.page().list.size() == 2; }));
    QCOMPARE(s.page().list.front().value("name", ""), std::string("Paint shop"));
    QVERIFY(!s.shell.window.findChild<QPushButton*>("side:Info")->isEnabled());  // no station open
    QVERIFY(!s.shell.window.findChild<QPushButton*>("station:Open")->isEnabled());

    auto shownNames = [&] {
      QStringList out;
      for (QLabel* l : s.page().findChildren<QLabel*>("stationName"))
        if (l->isVisible()) out << l->text();
      return out;
    };
    auto* search = s.onPage<QLineEdit>("stationSearch");
    QVERIFY(search);
    QTest::keyClicks(search, "CELL");
    QVERIFY(s.until([&] { return shownNames() == QStringList{"Cell A"}; }, 5000));
    QTest::mouseClick(s.onPage("stationRow", "stationId", QString::fromStdString(s.page().list.back().value("id", ""))), Qt::LeftButton);
    QTest::mouseClick(s.onPage<QPushButton>("station:Duplicate"), Qt::LeftButton);
    QVERIFY(s.until([&] { return s.page().list.size() == 3; }));
    const nlohmann::json* copy = s.page().selected();
    QVERIFY(copy);
    QCOMPARE(copy->value("name", ""), std::string("Cell A copy"));
    QCOMPARE(s.page().list.front().value("id", ""), copy->value("id", ""));  // fresh dates: the newest
    QVERIFY(s.until([&] { return shownNames() == (QStringList{"Cell A copy", "Cell A"}); }, 5000));

    // Esc does not leave the page while no station is open.
    s.page().setFocus();
    QTest::keyClick(&s.page(), Qt::Key_Escape);
    QVERIFY(s.page().isOpen());

    QWidget* row = s.onPage("stationRow", "stationId", QString::fromStdString(copy->value("id", "")));
    QVERIFY(row);
    auto* thumb = row->findChild<QLabel*>("stationThumb");
    QVERIFY(thumb && !thumb->pixmap().isNull());
    const std::string copyId = copy->value("id", "");
    QTest::mouseDClick(thumb, Qt::LeftButton);
    QVERIFY(s.until([&] { return s.e.station.open && s.e.station.id == copyId && !s.page().isOpen(); }));
    QCOMPARE(s.e.station.name, std::string("Cell A copy"));

    // Over an open station the page shows the open tag, refuses to delete it, and Esc leaves it.
    QTest::mouseClick(s.shell.window.findChild<QToolButton*>("fileButton"), Qt::LeftButton);
    QVERIFY(s.until([&] { return s.page().isOpen() && s.page().view == "info"; }));
    s.page().showView("recent");
    QVERIFY(s.until([&] { return s.onPage("stationRow", "stationId", QString::fromStdString(copyId)) != nullptr; }));
    s.page().sel = copyId;
    s.page().deleteSelected();
    QCOMPARE(s.e.toast.items().back().text, std::string("Close this station before deleting it."));
    s.page().setFocus();
    QTest::keyClick(&s.page(), Qt::Key_Escape);
    QVERIFY(!s.page().isOpen());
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

  // File › Options and the side column both start the update window; while it works they grey out.
  void checkForUpdatesFromTheFilePage() {
    QTemporaryDir dir;
    Studio s(dir.filePath("stations").toStdString());
    s.page().showView("options");
    auto* side = s.onPage<QPushButton>("side:Check for updates");
    QVERIFY(side && !side->isEnabled());
    QCOMPARE(side->toolTip(), QString("Updates are for the desktop app; this browser preview always runs the newest files."));

    Updates updates(s.e, s.modal(), s.shell.icons, &s.host, "updates.example.com");
    s.page().updates = &updates;
    updates.onBusyChanged = [&s] { s.page().render(); };
    s.page().render();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    auto* options = s.onPage<QPushButton>("optionsCheckUpdates");
    QVERIFY(options && options->isEnabled());
    QCOMPARE(options->toolTip(), QString("See if a newer Vantor is out, and download and install it"));
    QTest::mouseClick(options, Qt::LeftButton);
    QVERIFY(s.asking("Cancel"));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    side = s.onPage<QPushButton>("side:Check for updates");
    QVERIFY(side && !side->isEnabled());
    QCOMPARE(side->toolTip(), QString("Already checking."));
    s.press("Cancel");
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(s.onPage<QPushButton>("side:Check for updates")->isEnabled());
    s.page().updates = nullptr;
  }
};

static SuiteRegistration<StationDialogsTest> registration;

}  // namespace vantor::gui

#include "station_dialogs_test.moc"
