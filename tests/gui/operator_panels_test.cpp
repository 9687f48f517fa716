// The operator panels as an operator uses them on the MX58: hold buttons refused while disabled,
// steps of 10° / 10 mm in joint and Cartesian mode, typed values bounded by the limits, "Go to pose"
// in the tool frame working in base, ticks and io events writing into the controls they have.
#include <cmath>

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "engine/core/pose.h"
#include "engine/motion/frames.h"
#include "engine/motion/ui/control_panel_text.h"
#include "engine/motion/ui/hold_button.h"
#include "engine/motion/ui/jog_panel_text.h"
#include "engine/motion/ui/joint_track.h"
#include "engine/motion/ui/safety_view.h"
#include "engine/shell/field_edit.h"
#include "engine/shell/fold.h"
#include "engine/shell/num_box.h"
#include "engine/shell/switch_button.h"
#include "engine/shell/vec_box.h"
#include "tests/gui/gui_suite.h"
#include "tests/gui/operator_fixture.h"

namespace vantor::gui {

namespace {

// Operates the jog, control, I/O and safety panels through their real widgets and compares the
// result with the robot, controller and I/O state behind them. Each test builds a fresh fixture,
// shows a panel, finds controls by object names such as "jog+" followed by a joint index, and acts
// on them. Input merely starts a motion: simulated time passes when run() or settle() feeds frames
// to the controller, so positions are read after one of these. Joint values are in radians or
// metres, whereas the panels show degrees and millimetres.
void type(NumBox* box, const QString& text) {
  box->edit()->setFocus();
  box->edit()->selectAll();
  QTest::keyClicks(box->edit(), text);
  QTest::keyClick(box->edit(), Qt::Key_Return);
}

// Press and release follow each other with no frame between, so any movement seen later comes from
// the step and not from holding the button.
void click(HoldButton* b) {
  QTest::mousePress(b, Qt::LeftButton);
  QTest::mouseRelease(b, Qt::LeftButton);
}

}  // namespace

class OperatorPanelsTest : public QObject {
  Q_OBJECT
private Q_SLOTS:
  void holdButtonWhileDisabledIsRefusedAndNotShownPressed() {
    OperatorFixture p;
    p.ui.show("jog");
    p.e.ctl.enable(false);
    // groupDofs() yields indices into q, and the same index forms the widget's name.
    const int j1 = p.e.ctl.rb->groupDofs()[0];
    auto* plus = p.find<HoldButton>(("jog+" + std::to_string(j1)).c_str());
    QVERIFY(plus);
    QTest::mousePress(plus, Qt::LeftButton);
    QVERIFY(!plus->isDown());
    QVERIFY(!plus->holding());
    QVERIFY(!p.e.ctl.motion);
    QVERIFY(!p.e.toast.items().empty());
    QTest::mouseRelease(plus, Qt::LeftButton);

    p.e.ctl.enable(true);
    const double q0 = p.e.ctl.rb->q[j1];
    QTest::mousePress(plus, Qt::LeftButton);
    QVERIFY(plus->isDown());
    // Reads through motion, which is set only if the press was accepted; the refused press above
    // left it empty.
    QCOMPARE(QString::fromStdString(p.e.ctl.motion->kind), QString("jog"));
    p.run(0.5);
    QVERIFY(p.e.ctl.rb->q[j1] > q0);
    QTest::mouseRelease(plus, Qt::LeftButton);
    QVERIFY(!plus->isDown());
    // Two seconds give the ramp time to end before the position is sampled; the next half second
    // then shows that it no longer changes.
    p.run(2);
    const double stopped = p.e.ctl.rb->q[j1];
    p.run(0.5);
    QCOMPARE(p.e.ctl.rb->q[j1], stopped);  // the release ramped the jog down to rest
  }

  void stepOfTenMovesTenDegreesOrTenMillimetres() {
    OperatorFixture p;
    // Set before the panel is shown, so the buttons are built with the step already chosen.
    p.jog.state.inc = "10";
    p.ui.show("jog");
    RobotInstance& rb = *p.e.ctl.rb;
    const int j2 = rb.groupDofs()[1];
    const double q0 = rb.q[j2];
    click(p.find<HoldButton>(("jog+" + std::to_string(j2)).c_str()));
    p.run(3);
    QVERIFY(std::abs(rb.q[j2] - q0 - rad(10)) < 1e-6);

    // The gripper finger slides: its step is 10 mm.
    int finger = -1;
    for (int d : auxiliaryRows(rb))
      if (rb.kin->dofs[d].prismatic) finger = d;
    QVERIFY(finger >= 0);
    const double f0 = rb.q[finger];
    click(p.find<HoldButton>(("jog+" + std::to_string(finger)).c_str()));
    p.run(3);
    // A sliding joint's q is in metres, so 10 mm is 0.010, where the turning joint above moved by
    // rad(10), about 0.1745.
    QVERIFY(std::abs(rb.q[finger] - f0 - 0.010) < 1e-6);
  }

  void cartesianStepOfTenAlongAndAboutTheFrameAxes() {
    OperatorFixture p;
    p.jog.state.inc = "10";
    p.jog.state.mode = "cart";
    p.e.frames.active = "base";
    p.ui.show("jog");
    RobotInstance& rb = *p.e.ctl.rb;
    const M4 base = p.e.frames.mat("base", &rb);
    const M4 T0 = rb.tcp();
    click(p.find<HoldButton>("jog+Y"));
    p.run(3);
    const M4 T1 = rb.tcp();
    // The TCP displacement is taken in world axes and turned into base axes by the inverse base
    // matrix. As a direction it ignores the base's position, so a step along Y should give (0,
    // 0.010, 0).
    const V3 moved = M4::transformDirection(M4::invert(base), M4::getTranslation(T1) - M4::getTranslation(T0));
    QVERIFY(std::abs(moved.y - 0.010) < 1e-5);
    QVERIFY(std::abs(moved.x) < 1e-5 && std::abs(moved.z) < 1e-5);
    QVERIFY(rotAngle(T0, T1) < 1e-5);

    click(p.find<HoldButton>("jog-Rz"));
    p.run(3);
    const M4 T2 = rb.tcp();
    // The minus button is compared with a positive rad(10) because rotAngle gives the size of the
    // turn, not its sense.
    QVERIFY(std::abs(rotAngle(T1, T2) - rad(10)) < 1e-4);  // the path follows the line within IK tolerance
    // Rotations turn about the TCP: it stays where it was.
    QVERIFY(V3::dist(M4::getTranslation(T2), M4::getTranslation(T1)) < 1e-5);
  }

  void typingPastALimitMovesToTheLimit() {
    OperatorFixture p;
    p.ui.show("jog");
    RobotInstance& rb = *p.e.ctl.rb;
    // The base joint: it can turn to either limit without the arm touching anything.
    const int j1 = rb.groupDofs()[0];
    const auto [lo, hi] = rb.kin->limits(j1);
    // The box takes degrees and the limits are in radians, hence deg(). The typed value lies 100°
    // past the limit.
    type(p.find<NumBox>(("value" + std::to_string(j1)).c_str()), QString::number(deg(hi) + 100));
    p.settle();
    QVERIFY(std::abs(rb.q[j1] - hi) < 1e-6);
    type(p.find<NumBox>(("value" + std::to_string(j1)).c_str()), QString::number(deg(lo) - 100));
    p.settle();
    QVERIFY(std::abs(rb.q[j1] - lo) < 1e-6);
  }

  void goToPoseInTheToolFrameWorksInBase() {
    OperatorFixture p;
    p.e.frames.active = "tool";
    // Emptied before the panel is shown, so the six values checked below were filled in by showing
    // it.
    p.jog.poseFields.clear();
    p.ui.show("jog");
    QCOMPARE(QString::fromStdString(p.jog.poseFrame()), QString("base"));
    RobotInstance& rb = *p.e.ctl.rb;
    const std::vector<double> inBase = poseIn(p.e.frames.mat("base", &rb), rb.tcp());
    QCOMPARE(p.jog.poseFields.size(), std::size_t(6));
    // poseIn gives metres, and units.lin converts them to the unit the fields use. This is why 30
    // taken off the field below matches 0.030 in the later check.
    QVERIFY(std::abs(p.jog.poseFields[2] - p.e.units.lin(inBase[2])) < 1e-9);
    QVERIFY(std::abs(p.jog.poseFields[2]) > 1);  // not the tool frame, where the TCP is at 0

    // A pose 30 mm lower in base, reached by MoveJ.
    p.jog.poseFields[2] -= 30;
    // A true result means the move was accepted; the frames run afterwards carry it out.
    QVERIFY(p.jog.goToPose(false));
    p.run(6);
    const std::vector<double> after = poseIn(p.e.frames.mat("base", &rb), rb.tcp());
    QVERIFY(std::abs(after[2] - (inBase[2] - 0.030)) < 1e-4);
    QVERIFY(std::abs(after[0] - inBase[0]) < 1e-4);

    // Out of reach: refused with the position error.
    p.jog.poseFields[0] += 5000;
    // 5000 mm further along x is 5 m away, so the call returns false at once and no frames are
    // needed.
    QVERIFY(!p.jog.goToPose(false));
    QVERIFY(QString::fromStdString(p.e.toast.items().back().text).startsWith("No IK solution (error "));
  }

  // "Go to pose" shows where the robot is when the panel is opened again and when the section is
  // opened, not where it was on an earlier visit.
  void goToPoseOffersTheCurrentPose() {
    OperatorFixture p;
    RobotInstance& rb = *p.e.ctl.rb;
    auto shownX = [&] { return p.jog.poseFields.at(0); };
    auto tcpX = [&] { return p.e.units.lin(poseIn(p.e.frames.mat("world", &rb), rb.tcp())[0]); };
    auto turnJ1 = [&](double degrees) {
      // stepJog moves relative to the present angle, and settle() runs the step to its end.
      // Turning by 30 and later by -40 leaves J1 10° below its start, so each check compares with
      // a new pose.
      p.e.ctl.stepJog({.joint = rb.groupDofs()[0]}, rad(degrees));
      p.settle();
    };
    p.ui.show("jog");
    QVERIFY(std::abs(shownX() - tcpX()) < 1e-6);
    p.ui.show("control");
    turnJ1(30);
    p.ui.show("jog");
    QVERIFY(std::abs(shownX() - tcpX()) < 1e-6);

    turnJ1(-40);
    Fold* fold = nullptr;
    for (Fold* f : p.pane->findChildren<Fold*>())
      if (f->header()->toolTip().startsWith("in ")) fold = f;
    QVERIFY(fold);
    // A fold that is already open is closed first, so that the next click really opens it and
    // triggers the refresh.
    if (fold->isOpen()) QTest::mouseClick(fold->header(), Qt::LeftButton);
    QTest::mouseClick(fold->header(), Qt::LeftButton);
    QVERIFY(fold->isOpen());
    QVERIFY(std::abs(shownX() - tcpX()) < 1e-6);
    VecBox* position = fold->findChildren<VecBox*>().front();
    // poseFields is the panel's state and the VecBox is what the user sees; both have to follow
    // the robot.
    QVERIFY(std::abs(position->values()[0] - tcpX()) < 1e-6);
  }

  // J1 at -125° shows "-125.00" whole, the minus sign included.
  void aThreeDigitNegativeAngleShowsWhole() {
    OperatorFixture p;
    RobotInstance& rb = *p.e.ctl.rb;
    const int j1 = rb.groupDofs()[0];
    // Makes sure that -125° is within the joint's range, as a limit in the way would keep the step
    // from reaching it.
    QVERIFY(rb.kin->limits(j1).first < rad(-125));
    // The step is relative, so subtracting the current angle lands on -125° from any starting
    // position.
    p.e.ctl.stepJog({.joint = j1}, rad(-125) - rb.q[j1]);
    p.settle();
    p.ui.show("jog");
    QLineEdit* edit = p.find<NumBox>(("value" + std::to_string(j1)).c_str())->edit();
    QCOMPARE(edit->text(), QString("-125.00"));
    // The line edit keeps 2 px of its own on each side of the text.
    QVERIFY2(edit->fontMetrics().horizontalAdvance(edit->text()) <= edit->contentsRect().width() - 4,
             qPrintable(QString::number(edit->contentsRect().width())));
  }

  void tickWritesIntoTheExistingControls() {
    OperatorFixture p;
    p.ui.show("jog");
    RobotInstance& rb = *p.e.ctl.rb;
    const int j1 = rb.groupDofs()[0];
    NumBox* value = p.find<NumBox>(("value" + std::to_string(j1)).c_str());
    JointTrack* track = p.find<JointTrack>(("track" + std::to_string(j1)).c_str());
    const int redraws = p.ui.redraws();
    // Written straight into q with no motion running, so the tick alone has to bring the value to
    // the controls.
    rb.q[j1] = rad(12.5);
    p.ui.tick();
    QCOMPARE(p.ui.redraws(), redraws);
    // The same pointer as before shows that the box was updated in place, not replaced. A rebuild
    // would lose the focus and any text being typed.
    QCOMPARE(p.find<NumBox>(("value" + std::to_string(j1)).c_str()), value);
    QVERIFY(std::abs(value->value() - 12.5) < 1e-9);
    QVERIFY(std::abs(track->value() - rad(12.5)) < 1e-12);
  }

  void ioEventsUpdateSwitchAndSummaryWithoutRedraw() {
    OperatorFixture p;
    p.ui.show("io");
    const int redraws = p.ui.redraws();
    auto* do3 = p.find<SwitchButton>("do3");
    QVERIFY(do3 && !do3->isChecked());
    p.e.io.setDO(3, 1);
    // Checked right after setDO, with no tick or event processing between, so the io event has to
    // reach the switch synchronously.
    QVERIFY(do3->isChecked());
    QCOMPARE(p.ui.redraws(), redraws);
    bool summary = false;
    for (QLabel* l : p.pane->findChildren<QLabel*>())
      if (l->property("role").toString() == "foldSummary" && l->text() == "1 of 8 on") summary = true;
    QVERIFY(summary);
    // The switch sets the input.
    p.find<SwitchButton>("di5")->click();
    QCOMPARE(p.e.io.di[5], 1);
  }

  void safetyStatusCardFollowsAProtectiveStopInPlace() {
    OperatorFixture p;
    // The fixture does not include this panel, so it is registered here before being shown.
    // Declared after p, it is also destroyed before the engine and UI it refers to.
    SafetyView safety(p.e, p.ui);
    p.ui.registerPanel(safety.record());
    p.ui.show("safety");
    auto texts = [&p] {
      QStringList out;
      // Hidden labels are collected too, so these checks prove that a text was written, not that
      // it is visible.
      for (QLabel* l : p.pane->findChildren<QLabel*>()) out << l->text();
      return out;
    };
    QVERIFY(texts().contains("All clear"));
    const int redraws = p.ui.redraws();
    p.e.ctl.protectiveStop("Link 3 crossed Floor");
    p.ui.tick();
    QCOMPARE(p.ui.redraws(), redraws);
    QVERIFY(texts().contains("Protective stop"));
    QVERIFY(texts().contains("Link 3 crossed Floor"));
    QPushButton* reset = nullptr;
    for (QPushButton* b : p.pane->findChildren<QPushButton*>())
      if (b->text() == "Reset" && !b->isHidden()) reset = b;
    QVERIFY(reset);
    reset->click();
    QCOMPARE(p.e.ctl.state, CtlState::idle);
    // No tick runs after the click, so the reset itself has to update the card.
    QVERIFY(reset->isHidden());
  }

  // The warning counts the estimated links that move: those whose frame changes when every joint
  // turns. The MX58's base was estimated too, but it stands still.
  void estimatedInertiaCountsOnlyMovingLinks() {
    OperatorFixture p;
    const RobotInstance& rb = *p.e.ctl.rb;
    std::vector<double> turned = rb.home;
    // Moves each joint by 0.2, so a link carried by at least one of them gets a different frame
    // from the one at home.
    for (double& q : turned) q += 0.2;
    const Fk a = rb.fk(rb.home), b = rb.fk(turned);
    int moving = 0;
    for (const auto& [name, link] : rb.model->links) {
      const int i = rb.kin->li.at(name);
      // Skips links with no inertia, with inertia that was not estimated, or with no computed
      // frame.
      if (!link.inertial || !link.inertial->estimated || !a.has[i]) continue;
      double change = 0;
      for (int k = 0; k < 16; ++k) change += std::abs(a.L[i].m[k] - b.L[i].m[k]);
      // The comparison adds 1 or 0. The 16 matrix entries cover rotation and position, and the
      // threshold keeps rounding noise from counting as movement.
      moving += change > 1e-5;
    }
    QVERIFY(moving > 0);
    // Strictly fewer, so at least one estimated link stands still. Without such a link, a panel
    // that counted them all would pass as well.
    QVERIFY(moving < *rb.estimatedInertia);
    p.ui.show("control");
    QLabel* warn = p.find<QLabel>("estimatedInertia");
    QVERIFY(warn);
    QCOMPARE(warn->text(), QString::fromStdString(estimatedInertiaText(moving)));
    QVERIFY(!warn->text().contains("Structure"));
  }

  void switchingTheModeHoldsTheRobotAndClearsCommands() {
    OperatorFixture p;
    Ctl& ctl = p.e.ctl;
    // Fills the integrators, commands and reference with leftovers that are not zero, so the
    // checks below can tell clearing from values that were zero anyway.
    ctl.integ.assign(ctl.rb->q.size(), 0.3);
    ctl.velCmd.assign(ctl.rb->q.size(), 0.2);
    ctl.ref.q[0] += 0.1;
    ctl.ref.qd.assign(ctl.rb->q.size(), 0.5);
    p.control.setMode(CtlMode::velocity);
    QCOMPARE(ctl.controller, CtlMode::velocity);
    // The reference was pushed 0.1 away from the robot and has to come back to the actual
    // position; otherwise the new mode would start with an error to chase.
    QCOMPARE(ctl.ref.q, ctl.rb->q);
    for (double v : ctl.ref.qd) QCOMPARE(v, 0.0);
    for (double v : ctl.integ) QCOMPARE(v, 0.0);
    for (double v : ctl.velCmd) QCOMPARE(v, 0.0);
    QCOMPARE(QString::fromStdString(p.e.log.items().back().msg), QString("Controller: velocity"));
  }
};

namespace {
// Constructed during static initialisation, so the suite is registered without a call from this
// code.
const SuiteRegistration<OperatorPanelsTest> registration;
}

}  // namespace vantor::gui

#include "operator_panels_test.moc"
