// The console tab and the toasts, drawn from the engine's Log and Toast.
#include <QPushButton>
#include <QTest>

#include "engine/app/engine.h"
#include "engine/shell/console_view.h"
#include "engine/shell/drawer.h"
#include "engine/shell/icon_set.h"
#include "engine/shell/main_window.h"
#include "engine/shell/toast_layout.h"
#include "engine/shell/toast_stack.h"
#include "tests/gui/gui_suite.h"

namespace vantor::gui {

// Drives the log and toast models of a real Engine and checks what the widgets make of them. Each
// test builds its own Engine, so no lines, badges or toasts carry over. Log calls show up in the
// Drawer at once, while toasts go through show() and update() on the model, then sync() on the
// stack, before the drawn rectangles are read. Where times or toasts matter, the engine's clock is
// set by hand, so results don't depend on real time.
class DrawerTest : public QObject {
  Q_OBJECT
private Q_SLOTS:
  // The clock is in milliseconds and the column in seconds with two decimals, padded on the left
  // to eight characters: 1250 gives "    1.25" and 123456.7 gives "  123.46". One space then parts
  // it from the message.
  void consoleLinesHaveAnEightCharacterTimeColumn() {
    Engine e;
    e.clock.set(1250);
    Drawer drawer(e);
    e.log.info("Loaded");
    e.clock.set(123456.7);
    e.log.warn("Missing mesh: a.stl");
    const QStringList lines = drawer.console()->toPlainText().split('\n');
    QCOMPARE(lines.size(), 2);
    QCOMPARE(lines[0], QString("    1.25 Loaded"));
    QCOMPARE(lines[1], QString("  123.46 Missing mesh: a.stl"));
  }

  // The oldest lines go first: of 0 to 449, the last 400 are 50 to 449.
  void consoleKeepsTheLast400Lines() {
    Engine e;
    Drawer drawer(e);
    for (int i = 0; i < 450; ++i) e.log.info("line " + std::to_string(i));
    QCOMPARE(drawer.console()->blockCount(), 400);
    QVERIFY(drawer.console()->toPlainText().endsWith("line 449"));
  }

  // Only errors count, and only while the console is out of sight. Opening it resets the badge, so
  // the error after closing makes 1, not 4.
  void errorBadgeCountsWhileTheConsoleIsHidden() {
    Engine e;
    Drawer drawer(e);
    QVERIFY(!drawer.isOpen());  // starts closed
    e.log.error("Frame error: a");
    e.log.warn("not counted");
    e.log.error("Frame error: b");
    QCOMPARE(drawer.errorBadge(), 2);
    drawer.tabButton("console")->click();
    QVERIFY(drawer.isOpen());
    QCOMPARE(drawer.errorBadge(), 0);
    e.log.error("seen");
    QCOMPARE(drawer.errorBadge(), 0);
    drawer.tabButton("console")->click();  // the open tab again closes
    QVERIFY(!drawer.isOpen());
    e.log.error("hidden again");
    QCOMPARE(drawer.errorBadge(), 1);
  }

  void toastStackSitsBottomRightNewestLowest() {
    const QRect window(0, 0, 1440, 900);
    const std::vector<QRect> r = toastRects({40, 60, 40}, window);
    QCOMPARE(r.size(), std::size_t(3));
    for (const QRect& t : r) {
      QCOMPARE(t.width(), 380);
      // QRect::right() and bottom() are inclusive, hence the extra 1: a 16 pixel margin in a 1440
      // pixel window puts the last column at 1423.
      QCOMPARE(t.right(), 1440 - 16 - 1);
    }
    QCOMPARE(r[2].bottom(), 900 - 16 - 1);
    QVERIFY(r[1].bottom() < r[2].top() && r[0].bottom() < r[1].top());
    // 300 less a 16 pixel margin on both sides is 268, below the usual 380.
    QCOMPARE(toastWidth(300), 268);  // a narrow window narrows the stack
  }

  // In the studio's window the toasts keep above the drawer, its tools included, open or closed.
  void toastsStayAboveTheDrawer() {
    Engine e;
    e.clock.set(0);
    IconSet icons(IconSet::defaultDir());
    MainWindow window(e, icons, false);
    window.resize(MainWindow::defaultWidth, MainWindow::defaultHeight);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    e.toast.show("Loading MX58 (Halden)…");
    e.toast.update();
    for (bool open : {false, true}) {
      window.drawer()->setOpen(open);
      // Lets the window's pending layout events run, so sync() places the toasts against the
      // drawer's new height.
      QTest::qWait(20);
      window.toasts()->sync();
      QTRY_VERIFY(!window.toasts()->drawn().empty());
      // The last rectangle is the lowest toast. mapTo() gives the drawer's top edge in the
      // window's coordinates.
      QTRY_VERIFY(window.toasts()->drawn().back().bottom() < window.drawer()->mapTo(&window, QPoint(0, 0)).y());
    }
  }

  void toastStackDrawsWhatTheModelKeeps() {
    Engine e;
    e.clock.set(0);
    QWidget window;
    window.resize(1200, 800);
    ToastStack stack(e.toast, &window);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    for (const char* text : {"one", "two", "three", "four"}) e.toast.show(text);
    e.toast.show("four");
    e.toast.update();
    stack.sync();
    // Compared with the model's own list, not a fixed number; the limit of three live toasts is
    // checked on the model below.
    QTRY_COMPARE(stack.drawn().size(), e.toast.items().size());
    QCOMPARE(e.toast.liveCount(), std::size_t(3));
    QCOMPARE(e.toast.items().back().text, std::string("four"));
    QVERIFY(stack.drawn().back().bottom() > stack.drawn().front().bottom());
  }
};

static SuiteRegistration<DrawerTest> registration;

}  // namespace vantor::gui

#include "drawer_test.moc"
