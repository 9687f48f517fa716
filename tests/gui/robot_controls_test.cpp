// The tab row's robot controls and the drawer tabs' figures: the state pill written in place, the
// E-STOP latch and the refused Enable, the Space rule, and the readouts' tones and kinematics lines
// against hand-worked values.
#include <cmath>

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QTest>

#include "engine/app/engine.h"
#include "engine/motion/ui/control_panel_text.h"
#include "engine/motion/ui/io_panel_text.h"
#include "engine/motion/ui/jog_panel_text.h"
#include "engine/motion/ui/readouts_text.h"
#include "engine/motion/ui/robot_controls.h"
#include "engine/shell/icon_set.h"
#include "tests/gui/gui_suite.h"

namespace vantor::gui {

// Every slot builds its own objects, so the order of the slots does not matter. Texts are turned
// into QString before they are compared, so a failed QCOMPARE prints both sides.
class RobotControlsTest : public QObject {
  Q_OBJECT
private Q_SLOTS:
  // The clicks act synchronously, so the controller and the labels are read straight after each
  // one, with no event loop turning in between.
  void pillAndButtonsFollowTheControllerInPlace() {
    Engine e;
    IconSet icons(IconSet::defaultDir());
    QWidget bar;
    auto* row = new QHBoxLayout(&bar);
    RobotControls controls(e, icons, row, &bar);
    QLabel* pill = controls.pill();
    QCOMPARE(pill->text(), QString("Ready"));
    // The bar is never shown, so isVisible() would be false for any child; isVisibleTo asks
    // whether the button would appear if the bar did.
    QVERIFY(!controls.resetButton()->isVisibleTo(&bar));

    controls.estopButton()->click();
    QCOMPARE(e.ctl.state, CtlState::estop);
    QCOMPARE(pill->text(), QString("Emergency stop"));
    QCOMPARE(controls.estopButton()->text(), QString("RELEASE"));
    controls.enableButton()->click();  // refused while latched
    QCOMPARE(e.ctl.state, CtlState::estop);
    QCOMPARE(QString::fromStdString(e.toast.items().back().text), QString("Release the emergency stop first."));

    controls.estopButton()->click();
    // Releasing the latch does not restore Ready: the drives stay disabled until Enable is
    // clicked.
    QCOMPARE(pill->text(), QString("Disabled"));
    QCOMPARE(controls.enableButton()->text(), QString("Enable"));
    QCOMPARE(controls.pill(), pill);  // written into, never rebuilt

  }

  // A line edit needs Space as text and a button takes it as a press, so both keep it. A plain
  // widget, or null, leaves it to the stop.
  void spaceBelongsToTheEstopOutsideFieldsAndButtons() {
    QWidget plain;
    QLineEdit field;
    QPushButton button;
    QVERIFY(RobotControls::spaceIsEstop(nullptr));
    QVERIFY(RobotControls::spaceIsEstop(&plain));
    QVERIFY(!RobotControls::spaceIsEstop(&field));
    QVERIFY(!RobotControls::spaceIsEstop(&button));
    plain.setProperty("ownsKeys", true);  // the block editor
    QVERIFY(!RobotControls::spaceIsEstop(&plain));
  }

  // The tone follows the distance to the nearer limit as a share of the range: 0.87 is 0.13 away
  // and ok, 0.9 is 0.1 away and warns, 0.98 is 0.02 away and faults.
  void tonesAtTheBandEdges() {
    struct Case {
      double q;
      Tone tone;
    };
    // Range −1 … 1 (2 wide): 1.5 % is 0.03 from a limit, 6 % is 0.12.
    for (const Case& c : {Case{0, Tone::ok}, Case{0.87, Tone::ok}, Case{0.9, Tone::warn}, Case{-0.95, Tone::warn},
                          Case{0.98, Tone::fault}, Case{-1, Tone::fault}})
      QCOMPARE(limitTone(c.q, -1, 1), c.tone);
    QCOMPARE(torqueTone(84, 100), Tone::ok);
    // The sign is ignored: −90 of 100 counts as 90 % load.
    QCOMPARE(torqueTone(-90, 100), Tone::warn);
    QCOMPARE(torqueTone(101, 100), Tone::fault);
    // A zero limit gives no ratio to judge, so even a large torque stays ok.
    QCOMPARE(torqueTone(1000, 0), Tone::ok);
  }

  // Manipulability is the product of the singular values and the condition number is the largest
  // over the smallest, here 2 / 0.1 = 20.
  void kinematicsLinesFromSingularValues() {
    const std::vector<double> sv{2, 1, 0.5, 0.5, 0.2, 0.1};
    QCOMPARE(QString::fromStdString(manipulabilityText(sv)), QString("0.0100"));  // 2·1·0.5·0.5·0.2·0.1
    QCOMPARE(QString::fromStdString(conditionText(sv)), QString("20"));
    QCOMPARE(QString::fromStdString(singularity(sv, 6).text), QString("Clear"));
    const std::vector<double> near{1, 1, 1, 1, 1, 0.02};
    QCOMPARE(singularity(near, 6).tone, Tone::warn);
    QCOMPARE(QString::fromStdString(manipulabilityText(near)), QString("0.0200"));
    // The product is 0.0002, which four fixed decimals would cut to one digit, so small values
    // switch to exponent form.
    QCOMPARE(QString::fromStdString(manipulabilityText(std::vector<double>{1, 1, 1, 1, 0.01, 0.02})), QString("2.0e-04"));
    // The ratio here is 1e10, finite but shown as infinity.
    const std::vector<double> at{1, 1, 1, 1, 1, 1e-10};
    QCOMPARE(QString::fromStdString(singularity(at, 6).text), QString("At singularity"));
    QCOMPARE(QString::fromStdString(conditionText(at)), QString("\u221e"));
    QCOMPARE(QString::fromStdString(singularity(sv, 5).text), QString("n/a (< 6 DOF)"));
    QCOMPARE(singularity(std::vector<double>{1, 1, 1, 1, 1, 0.24}, 6).margin, 1.0);
  }

  void copiedTextsParseBack() {
    // The values lie row by row, so the last row reads 11, 12; read by columns it would be 6, 12.
    const std::vector<double> J{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};  // 6 × 2
    const std::string np = jacobianNumpy(J, 2);
    QVERIFY(np.starts_with("np.array(["));
    QVERIFY(np.find("[11.000000, 12.000000]") != std::string::npos);
    // A long name keeps nine characters and an ellipsis; a seven-character one passes whole.
    QCOMPARE(QString::fromStdString(columnHead("shoulder_lift_joint")), QString("shoulder_\u2026"));
    QCOMPARE(QString::fromStdString(columnHead("joint_1")), QString("joint_1"));
  }

  void panelTexts() {
    QCOMPARE(stepChoices(true).size(), std::size_t(4));
    QCOMPARE(QString::fromStdString(stepChoices(false)[1].value), QString(".001"));
    QCOMPARE(QString::fromStdString(stepChoices(true)[3].tooltip), QString("Step 10 per click"));
    QCOMPARE(QString::fromStdString(stepOrHold("0.5", true)), QString("cont"));
    // The tool frame is replaced by base, while a user frame is kept.
    QCOMPARE(QString::fromStdString(goToPoseFrame("tool")), QString("base"));
    QCOMPARE(QString::fromStdString(goToPoseFrame("user:0")), QString("user:0"));
    Units u;
    // The error goes in as metres: 0.01234 m prints as 12.3 mm under default units.
    QCOMPARE(QString::fromStdString(noIkText(u, 0.01234)), QString("No IK solution (error 12.3 mm)"));
    QCOMPARE(gainDp(150), 0);
    QCOMPARE(gainDp(1), 1);
    QCOMPARE(gainDp(0.5), 3);
    QCOMPARE(QString::fromStdString(feedForwardSummary(true, true)), QString("gravity + computed torque"));
    QCOMPARE(QString::fromStdString(feedForwardSummary(false, false)), QString("off"));
    std::array<int, IO::count> io{1, 0, 1, 0, 0, 0, 0, 1};
    QCOMPARE(QString::fromStdString(ioSummary(io)), QString("3 of 8 on"));
    QCOMPARE(QString::fromStdString(ioWiring(true, 2, 2)), QString("Drives the gripper"));
    QCOMPARE(QString::fromStdString(ioWiring(false, 0, 2)), QString("On while a part is held"));
  }
};

namespace {
const SuiteRegistration<RobotControlsTest> registration;
}

}  // namespace vantor::gui

#include "robot_controls_test.moc"
