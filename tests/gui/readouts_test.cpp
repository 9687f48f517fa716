// The Readouts tab in the bottom drawer of a full-size window: with the MX58 every row shows whole
// without scrolling, the gripper's auxiliary row included.
#include <QLabel>
#include <QScrollArea>
#include <QTest>

#include "engine/app/engine.h"
#include "engine/motion/ui/drawer_tabs.h"
#include "engine/shell/drawer.h"
#include "engine/shell/icon_set.h"
#include "engine/shell/main_window.h"
#include "engine/shell/ui.h"
#include "tests/gui/gui_suite.h"
#include "tests/gui/operator_fixture.h"

namespace vantor::gui {

class ReadoutsTest : public QObject {
  Q_OBJECT
private Q_SLOTS:
  void noRowIsCutOff() {
    Engine e;
    IconSet icons(IconSet::defaultDir());
    MainWindow window(e, icons, false);
    UI ui(e, icons);
    addDrawerTabs(e, ui, *window.drawer());
    e.app.addRobot(mx58(), true);
    window.resize(MainWindow::defaultWidth, MainWindow::defaultHeight);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    Drawer* drawer = window.drawer();
    drawer->showTab("readouts");
    QTest::qWait(50);
    int checked = 0;
    for (QLabel* l : drawer->findChildren<QLabel*>()) {
      if (!l->isVisible() || l->text().isEmpty()) continue;
      ++checked;
      // Within the drawer, and within the part of a scrolling column that shows.
      QWidget* clip = drawer;
      for (QWidget* p = l->parentWidget(); p && p != drawer; p = p->parentWidget())
        if (auto* scroll = qobject_cast<QScrollArea*>(p)) clip = scroll->viewport();
      const QRect in = QRect(l->mapTo(clip, QPoint(0, 0)), l->size());
      QVERIFY2(in.bottom() < clip->height(),
               qPrintable(l->text() + QString(" ends at %1 of %2").arg(in.bottom() + 1).arg(clip->height())));
    }
    QVERIFY(checked > 0);
  }
};

namespace {
const SuiteRegistration<ReadoutsTest> registration;
}

}  // namespace vantor::gui

#include "readouts_test.moc"
