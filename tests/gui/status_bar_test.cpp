// The status bar: the last console line in its level's colour (cut with "…" and a tooltip when
// long), the clicked point and the TCP position in the jog frame (copied with a click), the frame
// and the robot's name, hidden without a robot.
#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QTest>

#include "engine/app/engine.h"
#include "engine/core/pose.h"
#include "engine/shell/elided_label.h"
#include "engine/shell/status_bar.h"
#include "engine/shell/theme.h"
#include "tests/gui/gui_suite.h"
#include "tests/gui/operator_fixture.h"

namespace vantor::gui {

// Expected coordinates are worked out by hand from metres and compared as displayed text, in
// millimetres. The engine is changed directly, so a test calls refresh() before it reads the bar
// again.
class StatusBarTest : public QObject {
  Q_OBJECT
private Q_SLOTS:
  void showsTheTcpInTheJogFrameAndCopiesIt() {
    OperatorFixture p;
    Engine& e = p.e;
    StatusBar bar(e);
    const V3 world = M4::getTranslation(e.ctl.rb->tcp());
    // No refresh() has run yet: the bar fills itself when it is constructed.
    QCOMPARE(bar.axis(0)->text(), QString::fromStdString(fmt(world.x * 1000, 1)));
    QCOMPARE(bar.frame()->text(), QString("Frame: World"));
    QCOMPARE(bar.robot()->text(), QString::fromStdString(e.ctl.rb->name));

    // A work object turned a quarter about Z and shifted: the point in it, by hand.
    e.frames.user.push_back(WorkObject{.name = "table", .xyz = {0.1, 0.2, 0}, .rpy = {0, 0, M_PI / 2}});
    // The number after "user:" is the index in frames.user, here the table just added.
    e.frames.active = "user:0";
    bar.refresh();
    // Into the frame means subtracting its origin, then turning back by 90°, which maps (dx, dy)
    // to (dy, -dx). A TCP at world (0.5, 0.3, 0.4) would read 100.0, -400.0, 400.0.
    const V3 inTable{world.y - 0.2, -(world.x - 0.1), world.z};
    for (int i = 0; i < 3; ++i) QCOMPARE(bar.axis(i)->text(), QString::fromStdString(fmt(inTable[i] * 1000, 1)));
    QCOMPARE(bar.frame()->text(), QString("Frame: table"));

    // A click on one axis copies the bare number; the axis name and unit appear only in the toast.
    QTest::mouseClick(bar.axis(2), Qt::LeftButton);
    QCOMPARE(QApplication::clipboard()->text(), bar.axis(2)->text());
    QCOMPARE(QString::fromStdString(e.toast.items().back().text), "Copied TCP Z " + bar.axis(2)->text() + " mm");
    QTest::mouseClick(bar.tcpLabel(), Qt::LeftButton);
    const QString all = bar.axis(0)->text() + ", " + bar.axis(1)->text() + ", " + bar.axis(2)->text();
    QCOMPARE(QApplication::clipboard()->text(), all);
    QCOMPARE(QString::fromStdString(e.toast.items().back().text), "Copied TCP " + all + " mm");
  }

  void showsTheClickedPointInTheJogFrameOnlyWhenThereIsOne() {
    OperatorFixture p;
    Engine& e = p.e;
    StatusBar bar(e);
    std::optional<V3> picked;
    // Captured by reference, so the point assigned later is seen at the next refresh().
    bar.pickedPoint = [&picked] { return picked; };
    // A child of a hidden widget is never visible, so without show() the check for a hidden point
    // would pass for nothing.
    bar.show();
    bar.refresh();
    QVERIFY(!bar.pointAxis(0)->isVisible());
    picked = V3{0.25, -0.5, 0.125};
    e.frames.user.push_back(WorkObject{.name = "table", .xyz = {0.1, 0.2, 0}, .rpy = {0, 0, M_PI / 2}});
    e.frames.active = "user:0";
    bar.refresh();
    QVERIFY(bar.pointAxis(0)->isVisible());
    // With the point above this gives -0.7, -0.15, 0.125, shown as -700.0, -150.0 and 125.0.
    const V3 inTable{picked->y - 0.2, -(picked->x - 0.1), picked->z};
    for (int i = 0; i < 3; ++i) QCOMPARE(bar.pointAxis(i)->text(), QString::fromStdString(fmt(inTable[i] * 1000, 1)));
    QTest::mouseClick(bar.pointLabel(), Qt::LeftButton);
    const QString all = bar.pointAxis(0)->text() + ", " + bar.pointAxis(1)->text() + ", " + bar.pointAxis(2)->text();
    QCOMPARE(QApplication::clipboard()->text(), all);
    QCOMPARE(QString::fromStdString(e.toast.items().back().text), "Copied Point " + all + " mm");
  }

  void aLongMessageEndsInAnEllipsisWithTheWholeTextAsTooltip() {
    Engine e;
    StatusBar bar(e);
    // Wide enough for "Saved" but too narrow for the long line below.
    bar.resize(420, StatusBar::height);
    bar.show();
    QVERIFY(QTest::qWaitForWindowExposed(&bar));
    e.log.info("Saved");
    bar.refresh();
    QVERIFY(!bar.message()->elided());
    // The tooltip is there only when text is cut off.
    QVERIFY(bar.message()->toolTip().isEmpty());
    const QString line = "Vantor ready. Drop a URDF / xacro package onto the window to import your own robot.";
    e.log.info(line.toStdString());
    bar.refresh();
    QVERIFY(bar.message()->elided());
    QCOMPARE(bar.message()->toolTip(), line);
  }

  // A bare Engine has no robot, unlike the fixture used above.
  void lastMessageInItsLevelsColourAndRobotItemsHiddenWithoutARobot() {
    Engine e;
    StatusBar bar(e);
    bar.show();
    QVERIFY(!bar.axis(0)->isVisible());
    QVERIFY(!bar.frame()->isVisible());
    e.log.info("Ready");
    e.log.error("Could not read ur5e.urdf");
    bar.refresh();
    QCOMPARE(bar.message()->text(), QString("Could not read ur5e.urdf"));
    // The colour is looked for by its name in the label's style sheet, so the check follows the
    // light theme if its danger colour changes.
    QVERIFY(bar.message()->styleSheet().contains(shellTheme("light").danger.name()));
    e.log.info("Saved");
    bar.refresh();
    // An info line after an error must also take the error colour away again.
    QVERIFY(!bar.message()->styleSheet().contains(shellTheme("light").danger.name()));
  }
};

namespace {
const SuiteRegistration<StatusBarTest> registration;
}

}  // namespace vantor::gui

#include "status_bar_test.moc"
