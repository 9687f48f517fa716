// The studio's look: the tab row's theme button switches every self-drawn and styled part to the dark
// theme's colours and back (read from what is painted, not from the code's own tables), and the
// program panel's head fits the side pane of a window at its default size.
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QTest>
#include <QTextBlock>
#include <QTextLayout>
#include <QToolButton>

#include "engine/app/engine.h"
#include "engine/motion/ui/robot_controls.h"
#include "engine/program/ui/program_editor.h"
#include "engine/program/ui/program_panel.h"
#include "engine/shell/console_view.h"
#include "engine/shell/drawer.h"
#include "engine/shell/icon_set.h"
#include "engine/shell/main_window.h"
#include "engine/shell/shell.h"
#include "engine/shell/side_pane.h"
#include "engine/shell/theme.h"
#include "engine/shell/toast_stack.h"
#include "engine/shell/ribbon_tab_row.h"
#include "engine/shell/ui.h"
#include "tests/gui/gui_suite.h"
#include "tests/gui/operator_fixture.h"

namespace vantor::gui {

namespace {

// The whole studio in a window of its default size, without the 3D view, with the theme hook the
// shell installs.
struct Studio {
  Engine e;
  IconSet icons{IconSet::defaultDir()};
  MainWindow window{e, icons, false};
  UI ui{e, icons};
  RobotControls controls{e, icons, window.tabRow()->controls(), &window};
  ProgramPanel program{e, ui};

  Studio() {
    e.app.shell.theme = [](const std::string& t) { applyStudioStyle(QString::fromStdString(t)); };
    e.app.addRobot(mx58(), true);
    ui.registerPanel(program.record());
    ui.init(window.sidePane(), window.rail());
    window.bootScreen()->hide();
    window.show();
    if (!QTest::qWaitForWindowExposed(&window)) qWarning("the studio window was not exposed");
  }
  // Whatever a test does, the next one starts in the light theme.
  ~Studio() { applyStudioStyle("light"); }

  void clickTheme() { window.findChild<QToolButton*>("theme")->click(); }
};

// The colour painted at a point of a widget.
QColor pixel(QWidget* w, QPoint at) { return w->grab().toImage().pixelColor(at); }

QColor formatAt(const QTextBlock& block, int pos) {
  for (const QTextLayout::FormatRange& r : block.layout()->formats())
    if (r.start <= pos && pos < r.start + r.length) return r.format.foreground().color();
  return {};
}

bool near(const QColor& a, const QColor& b) {
  return std::abs(a.red() - b.red()) <= 2 && std::abs(a.green() - b.green()) <= 2 && std::abs(a.blue() - b.blue()) <= 2;
}

}  // namespace

class LookTest : public QObject {
  Q_OBJECT
private Q_SLOTS:
  void themeButtonRecoloursEveryPartAndBack() {
    Studio s;
    s.ui.show("program");
    s.e.log.warn("a warning");
    s.e.toast.show("Saved", "ok");
    s.e.toast.update();
    ToastStack* toasts = s.window.toasts();
    toasts->sync();
    QTRY_VERIFY(!toasts->drawn().empty());
    ProgramEditor* editor = s.program.editor();
    editor->setPlainText("movej P1 speed=500 fine");
    ConsoleView* console = s.window.drawer()->console();
    const int warnLine = console->blockCount() - 1;
    QLabel* pill = s.controls.pill();

    // Checked against the named theme the look should be in, and that it is not the other's.
    auto check = [&](const char* name) {
      const ShellTheme& t = shellTheme(name);
      const ShellTheme& other = shellTheme(QString(name) == "dark" ? "light" : "dark");
      QCOMPARE(activeThemeName(), QString(name));
      QCOMPARE(s.e.app.theme, std::string(name));
      const QColor pillBg = pixel(pill, QPoint(pill->width() / 2, 3));
      QVERIFY2(near(pillBg, t.okTint.background), qPrintable(pillBg.name()));
      QVERIFY(!near(pillBg, other.okTint.background));
      const QRect card = toasts->drawn().back();
      const QColor toastBg = pixel(toasts, card.topRight() + QPoint(-4, card.height() / 2));
      QVERIFY2(near(toastBg, t.toast), qPrintable(toastBg.name()));
      QVERIFY(!near(toastBg, other.toast));
      QCOMPARE(console->messageColor(warnLine), t.warn);
      QCOMPARE(console->messageColor(0), t.text);
      QCOMPARE(formatAt(editor->document()->firstBlock(), 0), t.syntax.move);
      QVERIFY(formatAt(editor->document()->firstBlock(), 0) != other.syntax.move);
    };
    check("light");
    s.clickTheme();
    check("dark");
    // A line logged and a panel drawn after the switch take the dark colours too.
    s.e.log.error("an error");
    QCOMPARE(console->messageColor(console->blockCount() - 1), shellTheme("dark").danger);
    s.clickTheme();
    check("light");
  }

  void programHeadFitsTheSidePane() {
    Studio s;
    s.ui.show("program");
    SidePane* pane = s.window.sidePane();
    QTRY_VERIFY(pane->isVisible());
    QCoreApplication::processEvents();  // the new body's layout is laid out on a posted request
    auto* run = pane->findChild<QPushButton*>("programRun");
    QVERIFY(run);
    QCOMPARE(run->text(), QString("Run"));
    QWidget* head = pane->header();
    const QRect inside = head->rect();
    // Every control of the head lies wholly inside it, at no less than the size it asks for.
    int controls = 0;
    for (QWidget* w : head->findChildren<QWidget*>()) {
      if (!w->isVisible() || !(qobject_cast<QAbstractButton*>(w))) continue;
      ++controls;
      const QRect r(w->mapTo(head, QPoint(0, 0)), w->size());
      QVERIFY2(inside.contains(r), qPrintable(w->toolTip() + " at " + QString::number(r.x()) + "," +
                                              QString::number(r.y()) + " " + QString::number(r.width())));
      QVERIFY2(w->width() >= w->sizeHint().width(), qPrintable(w->toolTip()));
    }
    QCOMPARE(controls, 7);  // the Loop switch, Open, Save, Run, Step, Pause, Stop
    // The heading is shown whole, and the body takes the pane's width without scrolling sideways.
    auto* heading = head->findChild<QLabel*>("paneHeading");
    QCOMPARE(heading->text(), QString("Program \u00b7 MX58 (Halden)"));
    QVERIFY(heading->width() >= heading->sizeHint().width());
    QVERIFY(pane->body()->width() <= pane->scroll()->viewport()->width());
    ProgramEditor* editor = s.program.editor();
    const int editorRight = editor->mapTo(pane->body(), QPoint(editor->width(), 0)).x();
    QVERIFY2(editorRight <= pane->body()->width(),
             qPrintable(QString::number(editorRight) + " > " + QString::number(pane->body()->width())));
  }
};

static SuiteRegistration<LookTest> registration;

}  // namespace vantor::gui

#include "look_test.moc"
