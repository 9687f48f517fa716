// Menus as users touch them: placement at the window edges, toggles that keep the menu open, and
// a press outside that only closes the menu.
#include <QPushButton>
#include <QTest>

#include "engine/shell/context_menu.h"
#include "engine/shell/icon_set.h"
#include "engine/shell/menu_place.h"
#include "tests/gui/gui_suite.h"

namespace vantor::gui {

// Checks menus in two ways: the placement functions are called with plain rectangles, and real
// popups are opened over a small window and clicked. The popup tests wait until the window is
// exposed before opening the menu, and until the menu is exposed before using it, because
// positions and clicks depend on both being on screen. Opening, closing and the handling of a
// press outside go through ContextMenu, whose el() turns null once the menu is gone.
class MenuTest : public QObject {
  Q_OBJECT
private Q_SLOTS:
  void placement_data() {
    QTest::addColumn<QRect>("row");
    QTest::addColumn<QPoint>("expected");
    const QRect window(0, 0, 1000, 700);
    Q_UNUSED(window);
    // A 200 × 300 submenu beside a row of a menu.
    QTest::newRow("room on the right") << QRect(100, 100, 180, 28) << QPoint(280, 100);
    // On the right the submenu would end at 700 + 180 + 200 = 1080, past 1000, so it goes to the
    // left of the row at 700 - 200 = 500.
    QTest::newRow("near the right edge: opens left") << QRect(700, 100, 180, 28) << QPoint(500, 100);
    // The submenu would end at 997 and still fit, but only 3 px would remain, less than the slack,
    // so it opens at 600 - 200 = 400.
    QTest::newRow("within the 4 px slack: opens left") << QRect(600, 100, 197, 28) << QPoint(400, 100);
    // From y 600 it would reach 900; moved up it ends exactly at the bottom edge, 700 - 300 = 400.
    // The side is chosen separately, so x stays at 280.
    QTest::newRow("near the bottom: moves up") << QRect(100, 600, 180, 28) << QPoint(280, 400);
  }
  void placement() {
    QFETCH(QRect, row);
    QFETCH(QPoint, expected);
    QCOMPARE(subMenuPos(row, QSize(200, 300), QRect(0, 0, 1000, 700)), expected);
  }

  void menuAtThePointerStaysInside() {
    const QRect window(0, 0, 1000, 700);
    // A menu that would overflow is moved back to 6 px from the edge: 1000 - 200 - 6 = 794 and 700
    // - 300 - 6 = 394.
    QCOMPARE(menuPos(QPoint(950, 680), QSize(200, 300), window), QPoint(794, 394));
    QCOMPARE(menuPos(QPoint(10, 10), QSize(200, 300), window), QPoint(10, 10));
  }

  void submenuNearTheRightEdgeOpensLeft() {
    IconSet icons(IconSet::defaultDir());
    QWidget window;
    window.resize(900, 600);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    ContextMenu menu(&window, icons);
    MenuItem settings;
    settings.label = "Settings";
    MenuItem grid;
    grid.label = "Show floor grid";
    settings.sub = {grid, grid, grid};
    // The pointer is 20 px from the right edge of a 900 px window, so the menu is pushed against
    // that edge and leaves its submenu no room on the right.
    PopupMenu* m = menu.openItems({settings}, QPoint(880, 100));
    QVERIFY(QTest::qWaitForWindowExposed(m));
    PopupMenu* sub = m->subMenuNamed("Settings");
    QVERIFY(sub);
    m->setActiveAction(m->actionNamed("Settings"));
    // The submenu may open after a delay, so its visibility is polled.
    QTRY_VERIFY(sub->isVisible());
    QVERIFY(sub->geometry().right() <= m->geometry().left());
    menu.close();
  }

  void toggleKeepsTheMenuOpen() {
    IconSet icons(IconSet::defaultDir());
    QWidget window;
    window.resize(600, 400);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    ContextMenu menu(&window, icons);
    bool grid = false;
    int views = 0;
    MenuItem toggle;
    toggle.label = "Show floor grid";
    toggle.check = [&] { return grid; };
    toggle.run = [&] { grid = !grid; };
    MenuItem plain;
    plain.label = "View all";
    plain.run = [&] { ++views; };
    MenuItem off;
    off.label = "Disabled";
    off.disabled = true;
    off.run = [&] { ++views; };
    PopupMenu* m = menu.openItems({toggle, off, plain}, QPoint(20, 20));
    QVERIFY(QTest::qWaitForWindowExposed(m));
    auto click = [&](const char* label) {
      const QRect r = m->actionGeometry(m->actionNamed(label));
      QTest::mouseClick(m, Qt::LeftButton, {}, r.center());
    };
    // Three clicks take the flag from off to on, off and on. The odd number leaves it on, and the
    // later clicks could not land if the first had closed the menu.
    click("Show floor grid");
    click("Show floor grid");
    click("Show floor grid");
    QVERIFY(grid);
    QVERIFY(m->isVisible());
    QVERIFY(m->actionNamed("Show floor grid")->isChecked());
    // The disabled entry has a run that would raise the counter, so 0 shows that it was not
    // called.
    click("Disabled");
    QCOMPARE(views, 0);
    click("View all");
    QCOMPARE(views, 1);
    QTRY_VERIFY(!menu.el());
  }

  void pressOutsideOnlyCloses() {
    IconSet icons(IconSet::defaultDir());
    QWidget window;
    window.resize(600, 400);
    auto* row = new QPushButton("Tree row", &window);
    row->setGeometry(300, 250, 200, 30);
    int clicks = 0;
    connect(row, &QPushButton::clicked, [&] { ++clicks; });
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    ContextMenu menu(&window, icons);
    MenuItem item;
    item.label = "Edit";
    PopupMenu* m = menu.openItems({item}, QPoint(20, 20));
    QVERIFY(QTest::qWaitForWindowExposed(m));
    // The press outside reaches the open popup first (as the window system delivers it), then the
    // release lands on the row below.
    const QPoint onRow = m->mapFromGlobal(row->mapToGlobal(row->rect().center()));
    // The point lies outside the menu but is given in the menu's coordinates, since an open popup
    // receives presses made elsewhere.
    QTest::mousePress(m, Qt::LeftButton, {}, onRow);
    QTRY_VERIFY(!menu.el());
    QTest::mouseRelease(row, Qt::LeftButton);
    // The double click comes right after the closing press and would normally count as clicks on
    // the button; here they must all be dropped.
    QTest::mouseDClick(row, Qt::LeftButton);
    QCOMPARE(clicks, 0);
    QTest::qWait(120);  // after 60 ms past the release, clicks count again
    QTest::mouseClick(row, Qt::LeftButton);
    QCOMPARE(clicks, 1);
  }
};

// Static, so the variable of the same name in other test sources does not clash with it when they
// are linked together.
static SuiteRegistration<MenuTest> registration;

}  // namespace vantor::gui

#include "menu_test.moc"
