// The drawer's Plots tab in a window: Start records, the chart draws every series of the signal, the
// legend hides them down to the default range, the crosshair's tooltip flips at the right edge, and
// Export CSV offers the recording under the model's name.
#include <QApplication>
#include <QMouseEvent>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include "engine/app/engine.h"
#include "engine/core/recording_file_offer.h"
#include "engine/motion/ui/chart.h"
#include "engine/motion/ui/drawer_tabs.h"
#include "engine/motion/ui/plots_tab.h"
#include "engine/shell/drawer.h"
#include "engine/shell/main_window.h"
#include "engine/shell/ui.h"
#include "tests/gui/gui_suite.h"
#include "tests/gui/operator_fixture.h"

namespace vantor::gui {

class PlotsTest : public QObject {
  Q_OBJECT
private Q_SLOTS:
  void recordsDrawsAndExports() {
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
    drawer->showTab("plots");
    auto* plots = window.findChild<PlotsTab*>();
    QVERIFY(plots);
    Chart* chart = plots->chart();
    QTest::qWait(30);
    QVERIFY(chart->drawn().empty);

    QPushButton* start = plots->startButton();
    QCOMPARE(start->text(), QString("Start"));
    QTest::mouseClick(start, Qt::LeftButton);
    QCOMPARE(start->text(), QString("Pause"));
    // A joint sweeps while the main loop's recording step samples it.
    RobotInstance& rb = *e.ctl.rb;
    for (int k = 0; k < 240; ++k) {
      rb.q[0] = 0.5 * std::sin(k / 30.0);
      e.steps.record(k / 60.0);
    }
    e.steps.plot();
    QTest::qWait(30);
    QVERIFY(!chart->drawn().empty);
    QCOMPARE(chart->drawn().lines, 7);  // six arm joints and the gripper
    QCOMPARE(chart->drawn().samples, 240);
    QVERIFY(chart->drawn().range.hi > 0.5 * 180 / 3.14159);

    // Crosshair: near the right edge the tooltip goes left of the line.
    const int y = chart->height() / 2;
    auto hover = [chart](QPoint at) {
      QMouseEvent move(QEvent::MouseMove, at, chart->mapToGlobal(at), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
      QApplication::sendEvent(chart, &move);
    };
    hover(QPoint(chart->width() - Chart::marginRight - 2, y));
    QTest::qWait(30);
    QVERIFY(chart->drawn().tipLeft);
    QVERIFY2(chart->drawn().tip.find(" s \u00b7 \u00b0\njoint_1 ") != std::string::npos, chart->drawn().tip.c_str());
    hover(QPoint(Chart::marginLeft + 4, y));
    QTest::qWait(30);
    QVERIFY(!chart->drawn().tipLeft);

    // Every series hidden: the default range.
    const auto toggles = plots->legend()->findChildren<QToolButton*>();
    QCOMPARE(toggles.size(), 7);
    for (QToolButton* t : toggles) QTest::mouseClick(t, Qt::LeftButton);
    QTest::qWait(30);
    QCOMPARE(chart->drawn().lines, 0);
    QCOMPARE(chart->drawn().range.lo, -1.0);
    QCOMPARE(chart->drawn().range.hi, 1.0);

    // Export CSV.
    window.findChild<QPushButton*>("signalsExport")->click();
    const auto& offered = dynamic_cast<RecordingFileOffer&>(e.fileOffer).offered();
    QCOMPARE(offered.size(), std::size_t(1));
    QCOMPARE(QString::fromStdString(offered[0].name), QString::fromStdString(rb.model->name + "_signals.csv"));
    QVERIFY(offered[0].data.rfind("t_s,", 0) == 0);
    QCOMPARE(std::count(offered[0].data.begin(), offered[0].data.end(), '\n'), 241);

    // Clear empties it; a started recorder says so.
    window.findChild<QPushButton*>("signalsClear")->click();
    QTest::qWait(30);
    QVERIFY(chart->drawn().empty);
  }
};

namespace {
const SuiteRegistration<PlotsTest> registration;
}

}  // namespace vantor::gui

#include "plots_test.moc"
