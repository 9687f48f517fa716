// The edit history in the studio: the two arrows follow it (enabled state, tooltips), Ctrl+Z,
// Ctrl+Y and Ctrl+Shift+Z step through it unless a text box keeps the key or a dialog is open, and
// a pointer held anywhere in the window holds the history back.
#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QTest>
#include <QToolButton>

#include "engine/app/engine.h"
#include "engine/core/queue_executor.h"
#include "engine/shell/dialogs_relay.h"
#include "engine/shell/modal.h"
#include "engine/shell/shell.h"
#include "engine/shell/top_bar.h"
#include "engine/shell/view_widget.h"
#include "engine/station/ui/station_ui.h"
#include "host/command_table.h"
#include "host/host_runner.h"
#include "host/window_commands.h"
#include "tests/gui/gui_suite.h"
#include "tests/gui/studio_wait.h"

namespace vantor::gui {

namespace {

struct Studio {
  Studio() {
    addWindowCommands(table, state);
    shell.window.resize(1440, 900);
    shell.window.show();
    if (!QTest::qWaitForWindowExposed(&shell.window)) qWarning("the studio window was not exposed");
  }
  bool until(const std::function<bool()>& done, int ms = 30000) { return runUntil(executor, done, ms); }
  QToolButton* arrow(const char* name) { return shell.window.topBar()->findChild<QToolButton*>(name); }
  // A key pressed at whatever has the focus.
  void press(Qt::Key key, Qt::KeyboardModifiers m) {
    QWidget* at = QApplication::focusWidget() ? QApplication::focusWidget() : &shell.window;
    QTest::keyClick(at, key, m);
  }

  QueueExecutor executor;
  CommandTable table;
  WindowState state;
  HostRunner host{table, executor};
  DialogsRelay relay;
  Engine e{EngineSeams{nullptr, &relay, &executor}};
  Shell shell{e, host, state, relay, ViewWidget::canDraw()};
  StationUi stationUi{e, shell};
};

}  // namespace

class UndoKeysTest : public QObject {
  Q_OBJECT

private Q_SLOTS:
  void arrowsAndKeysFollowTheHistory() {
    Studio s;
    QToolButton* undo = s.arrow("undoButton");
    QToolButton* redo = s.arrow("redoButton");
    QVERIFY(undo && redo);
    s.shell.window.setFocus();
    s.press(Qt::Key_Z, Qt::ControlModifier);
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
    s.press(Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(s.e.undo.past.size(), size_t(1));
    delete field;

    s.shell.window.setFocus();
    s.press(Qt::Key_Z, Qt::ControlModifier | Qt::AltModifier);
    QCOMPARE(s.e.undo.past.size(), size_t(1));
    s.press(Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(s.e.sceneObjs.list.size(), size_t(0));
    QVERIFY(redo->isEnabled());
    QCOMPARE(redo->toolTip(), QString("Redo objects (Ctrl+Y)"));
    s.press(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(s.e.sceneObjs.list.size(), size_t(1));
    QTest::mouseClick(undo, Qt::LeftButton);
    QCOMPARE(s.e.sceneObjs.list.size(), size_t(0));
    s.press(Qt::Key_Y, Qt::ControlModifier);
    QCOMPARE(s.e.sceneObjs.list.size(), size_t(1));

    // While a dialog is open the keys do nothing.
    s.e.dialogs.confirm({"Remove robot", "Remove it?", "Remove", true}, [](bool) {});
    QVERIFY(s.until([&] { return s.shell.window.modal()->isOpen(); }, 5000));
    s.press(Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(s.e.sceneObjs.list.size(), size_t(1));

    // A button held in the window holds the history back until it goes up.
    QWidget* area = s.shell.window.viewArea();
    QTest::mousePress(area, Qt::LeftButton, {}, QPoint(200, 200));
    QVERIFY(s.e.undo.down);
    QTest::mouseRelease(area, Qt::LeftButton, {}, QPoint(200, 200));
    QVERIFY(!s.e.undo.down);
  }
};

static SuiteRegistration<UndoKeysTest> registration;

}  // namespace vantor::gui

#include "undo_keys_test.moc"
