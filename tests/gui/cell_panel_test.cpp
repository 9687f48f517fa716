// The Cell panel as a user works it: the line without conveyors, how the belt runs and its start
// button, the end sensor, tracking switched on from the panel, and a sensor box's live state.
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include "engine/scene/cell_texts.h"
#include "engine/scene/ui/cell_panel.h"
#include "engine/shell/switch_button.h"
#include "tests/gui/gui_suite.h"
#include "tests/gui/operator_fixture.h"

namespace vantor::gui {

namespace {

struct CellFixture : OperatorFixture {
  CellPanel panel{e, ui};
  CellFixture() {
    ui.registerPanel(panel.record());
    ui.show("cell");
  }
  QPushButton* button(const QString& text) const {
    for (QPushButton* b : pane->findChildren<QPushButton*>())
      if (b->text() == text) return b;
    return nullptr;
  }
  bool shows(const QString& text) const {
    for (QLabel* l : pane->findChildren<QLabel*>())
      if (l->text() == text) return true;
    return false;
  }
  QComboBox* choice(const QString& text) const {
    for (QComboBox* c : pane->findChildren<QComboBox*>())
      if (c->findText(text) >= 0) return c;
    return nullptr;
  }
  static void choose(QComboBox* box, const QString& text) {
    box->setCurrentIndex(box->findText(text));
    Q_EMIT box->activated(box->currentIndex());
  }
  // The switch on the row labelled text.
  SwitchButton* toggle(const QString& text) const {
    for (QLabel* l : pane->findChildren<QLabel*>())
      if (l->text() == text && l->parentWidget())
        if (auto* s = l->parentWidget()->findChild<SwitchButton*>()) return s;
    return nullptr;
  }
};

}  // namespace

class CellPanelTest : public QObject {
  Q_OBJECT
private Q_SLOTS:
  void conveyorSettingsAndSensorState() {
    CellFixture p;
    QVERIFY(p.shows("Add a conveyor first: Library \xE2\x80\xBA Conveyors."));
    SceneObject& belt = p.e.sceneObjs.add("conveyor", {.name = "Belt", .xyz = V3{1, 1, 0.375}});
    p.ui.renderPanel();
    QVERIFY(p.choice("Always"));
    p.choose(p.choice("Always"), "By hand (Start / Stop)");
    QCOMPARE(QString::fromStdString(belt.cv->run), QString("manual"));
    QVERIFY(p.button("Start"));
    p.button("Start")->click();
    QVERIFY(belt.cv->on);
    p.choose(p.choice("DI 4"), "DI 4");
    QCOMPARE(belt.cv->di, 4);

    QVERIFY(p.toggle("Conveyor tracking"));
    p.toggle("Conveyor tracking")->click();
    QVERIFY(p.e.tracking.wobjOf(belt));
    QVERIFY(p.shows(QString::fromStdString(trackingText("cnv1", false))));

    SceneObject& gate = p.e.sceneObjs.add("sensor", {.name = "Gate", .xyz = V3{1.5, 1, 0.85}});
    p.e.cell.openSettings(gate);
    QVERIFY(p.shows(QString::fromStdString(sensorNowText(gate))));
    p.choose(p.choice("DI 6"), "DI 6");
    QCOMPARE(gate.sv->di, 6);
  }
};

namespace {
const SuiteRegistration<CellPanelTest> registration;
}

}  // namespace vantor::gui

#include "cell_panel_test.moc"
