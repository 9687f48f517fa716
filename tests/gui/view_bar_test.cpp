// The view toolbar: its buttons' order, tooltips and enable rules with and without a robot, the
// commands it runs, folding that outlives a restart, hiding from its menu, the input it keeps from
// the view and the tooltip's delay.
#include <QApplication>
#include <QEnterEvent>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include "engine/app/engine.h"
#include "engine/core/queue_executor.h"
#include "engine/program/execution.h"
#include "engine/render/gizmo.h"
#include "engine/shell/context_menu.h"
#include "engine/shell/dialogs_relay.h"
#include "engine/shell/layout.h"
#include "engine/shell/script_input.h"
#include "engine/shell/shell.h"
#include "engine/shell/view_bar.h"
#include "engine/shell/view_widget.h"
#include "host/command_table.h"
#include "host/host_runner.h"
#include "host/settings_file.h"
#include "host/window_commands.h"
#include "tests/gui/gui_suite.h"
#include "tests/gui/operator_fixture.h"

namespace vantor::gui {

namespace {

// Stands in for the 3D view around the bar: counts the presses that reach it.
class PressCounter : public QWidget {
public:
  int presses = 0;

protected:
  // Qt hands a press that a widget does not accept on to its parent, so a press the bar lets
  // through ends here and raises the count.
  void mousePressEvent(QMouseEvent*) override { ++presses; }
  void wheelEvent(QWheelEvent*) override { ++presses; }
};

// A bar in a shown window on engine e, following the layout of a studio whose settings are in file.
struct BarRig {
  // Held by reference and not owned, so two rigs can be built one after the other on the same
  // engine, as the restart test does.
  Engine& e;
  // The order of the members from here on matters, because C++ initialises them as declared: host
  // needs table and executor, shell needs host, state and relay, layout needs shell and settings,
  // and menu needs view and icons.
  QueueExecutor executor;
  CommandTable table;
  WindowState state;
  HostRunner host{table, executor};
  DialogsRelay relay;
  Shell shell;
  SettingsFile settings;
  Layout layout;
  IconSet icons{IconSet::defaultDir()};
  ViewWidget gl{e};  // for its gizmo and framing only
  PressCounter view;
  ContextMenu menu{&view, icons};
  // Set in the constructor body, since the bar needs gl, menu, icons and view to exist first. The
  // rig itself never deletes it.
  ViewBar* bar;

  BarRig(Engine& engine, const std::filesystem::path& file)
      : e(engine), shell(e, host, state, relay, false), settings(file), layout(e, shell, settings) {
    view.resize(900, 600);
    bar = new ViewBar(e, gl.gizmo(), gl.view(), menu, icons, &view);
    // As the studio's own bar: the layout takes it up when it starts.
    shell.viewBar = bar;
    layout.init();
    view.show();
    // A window that is not exposed only logs a warning, so the test still runs and its own checks
    // decide the result.
    if (!QTest::qWaitForWindowExposed(&view)) qWarning("the view was not exposed");
  }
  // Ids come in the order of the bar's items, so comparing the whole vector checks the order of
  // the buttons as well as which ones are there.
  std::vector<std::string> ids() const {
    std::vector<std::string> out;
    for (const ViewBarItem& item : bar->items()) out.push_back(item.id);
    return out;
  }
};

// The same directory gives the same path each time, which is how a second rig finds the settings
// the first one left.
std::filesystem::path layoutFile(const QTemporaryDir& dir) { return dir.filePath("layout.json").toStdString(); }

}  // namespace

class ViewBarTest : public QObject {
  Q_OBJECT
private Q_SLOTS:
  void withoutARobotOnlyThePlayStopAndJogButtonsAreDisabled() {
    QTemporaryDir dir;
    Engine e;
    BarRig r(e, layoutFile(dir));
    QCOMPARE(r.ids(), (std::vector<std::string>{"fold", "play", "stop", "fit", "orient", "move", "tcp"}));
    // The reason a robot is needed is the last line of three tips below, and the loop reads the
    // expected enable state from it.
    const std::string robot = NEEDS_ROBOT;
    const std::pair<const char*, std::string> tips[] = {
        {"fold", "Hide the view toolbar\nFold it away to this button"},
        {"play", "Play\nRun the program\n" + robot},
        {"stop", "Stop\nStop the program\n" + robot},
        {"fit", "View all\nFit the whole station in the view (F)"},
        {"orient", "Orientation\nLook from the front, the side, the top\u2026 or isometric"},
        {"move", "Move object\nMove and rotate the selected object with the gizmo (G)"},
        {"tcp", "Jog TCP\nDrag a robot\u2019s TCP with the gizmo\n" + robot},
    };
    for (const auto& [id, tip] : tips) {
      QCOMPARE(r.bar->tipOf(id), QString::fromStdString(tip));
      // The expected state comes from the tip itself: the tip of "play" contains the robot line,
      // so find() gives a position and the button must be disabled. The tip of "fit" does not, so
      // find() gives npos and the button must be enabled.
      QVERIFY2(r.bar->button(id)->isEnabled() == (tip.find(robot) == std::string::npos), id);
    }
    // A press on a disabled button stays with the bar.
    QTest::mouseClick(r.bar->button("play"), Qt::LeftButton);
    // The second press lands on the bar itself near its corner, not on a button that a test looked
    // up, so the bar's own surface is covered too.
    QTest::mousePress(r.bar, Qt::LeftButton, {}, QPoint(1, 1));
    QCOMPARE(r.view.presses, 0);
    // The click on the disabled play button must not have started a run either.
    QCOMPARE(e.exec.state, RunState::stopped);
  }

  void withARobotStopWaitsForARunAndTheFreehandButtonsToggle() {
    QTemporaryDir dir;
    // Declared before the rig, so the engine it holds outlives the shell, layout and bar that
    // refer to it.
    OperatorFixture p;
    BarRig r(p.e, layoutFile(dir));
    QVERIFY(r.bar->button("play")->isEnabled());
    QVERIFY(!r.bar->button("stop")->isEnabled());
    // With a robot present the third line of the tip gives another reason: stop stays disabled
    // until there is a run to stop.
    QCOMPARE(r.bar->tipOf("stop"), QString("Stop\nStop the program\nNothing is running."));
    QVERIFY(r.bar->button("tcp")->isEnabled());

    // The freehand mode is one string, so the two buttons exclude each other: "move" gives way to
    // "tcp" when the other button is clicked, and a second click on the active button sets "off".
    r.bar->button("move")->click();
    QCOMPARE(r.gl.gizmo().freehand, std::string("move"));
    QVERIFY(r.bar->button("move")->isChecked());
    r.bar->button("tcp")->click();
    QCOMPARE(r.gl.gizmo().freehand, std::string("tcp"));
    QVERIFY(!r.bar->button("move")->isChecked() && r.bar->button("tcp")->isChecked());
    r.bar->button("tcp")->click();
    QCOMPARE(r.gl.gizmo().freehand, std::string("off"));

    // A wait keeps the program busy, so it is still running when the checks below look at it.
    p.e.program.text = "wait 5";
    r.bar->button("play")->click();
    QCOMPARE(p.e.exec.state, RunState::running);
    QVERIFY(r.bar->button("play")->isChecked());
    QVERIFY(r.bar->button("stop")->isEnabled());
    p.e.exec.pause();
    // No event loop runs between pause() and this check, so the button's new name has to be in
    // place by the time pause() returns.
    QCOMPARE(r.bar->button("play")->accessibleName(), QString("Resume"));
    // Stop is clicked while the run is paused, so it has to work from there and not only from a
    // moving program.
    r.bar->button("stop")->click();
    QCOMPARE(p.e.exec.state, RunState::stopped);
  }

  void foldedStaysFoldedAcrossARestart() {
    QTemporaryDir dir;
    // The engine lives through both rigs. Only the shell, settings, layout and bar are made anew,
    // as far as this test imitates a restart.
    Engine e;
    {
      // The inner block destroys this rig before the next one opens the same layout file, so
      // nothing of the first bar is left to answer for the second.
      BarRig r(e, layoutFile(dir));
      r.bar->button("fold")->click();
      // Folding takes the other buttons out of items(), which leaves the one that unfolds the bar
      // again.
      QCOMPARE(r.ids(), std::vector<std::string>{"fold"});
      QCOMPARE(r.bar->tipOf("fold"), QString("Show the view toolbar\nView all, orientation, freehand, snap, measure and play"));
    }
    BarRig again(e, layoutFile(dir));
    QCOMPARE(again.ids(), std::vector<std::string>{"fold"});
    again.bar->button("fold")->click();
    QCOMPARE(again.ids().size(), std::size_t(7));
  }

  void itsMenuHidesItAndTheTooltipWaitsForThePointerToRest() {
    QTemporaryDir dir;
    Engine e;
    BarRig r(e, layoutFile(dir));
    QToolButton* fit = r.bar->button("fit");
    // The enter event is built by hand, so the test does not depend on where the real pointer is.
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), fit->mapToGlobal(QPointF(5, 5)));
    QApplication::sendEvent(fit, &enter);
    QVERIFY(!r.bar->tipShown());
    // The macro keeps running the event loop while it polls, for at most 2000 ms, which lets the
    // tooltip's delay pass. The check before it proves the tip did not come at once, and the one
    // after the leave event proves it goes without a wait.
    QTRY_VERIFY_WITH_TIMEOUT(r.bar->tipShown(), 2000);
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(fit, &leave);
    QVERIFY(!r.bar->tipShown());

    QContextMenuEvent right(QContextMenuEvent::Mouse, QPoint(3, 3), r.bar->mapToGlobal(QPoint(3, 3)));
    QApplication::sendEvent(r.bar, &right);
    // The menu was built on view and not on the bar, so that is the widget handed to the helper.
    chooseInMenu(&r.view, {"Hide the view toolbar"});
    QVERIFY(!r.bar->isVisible());
    // Hiding from the menu must also reach the layout's own flag. Setting that flag back then
    // shows the bar, so the two are checked in both directions.
    QVERIFY(!r.layout.on("vw", "toolbar"));
    r.layout.set("vw", "toolbar", true);
    QVERIFY(r.bar->isVisible());
  }
};

namespace {
const SuiteRegistration<ViewBarTest> registration;
}

}  // namespace vantor::gui

#include "view_bar_test.moc"
