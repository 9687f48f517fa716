// The Cell panel as a user works it: the line without conveyors, how the belt runs and its start
// button, the end sensor, tracking switched on from the panel, a sensor box's live state, tools made
// of parts and a fitted tool's TCP set from three points.
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QTest>

#include "engine/render/input.h"
#include "engine/scene/cell_texts.h"
#include "engine/scene/create_tool.h"
#include "engine/scene/object_menu.h"
#include "engine/scene/ui/cell_panel.h"
#include "engine/scene/ui/create_tool_panel.h"
#include "engine/shell/field_edit.h"
#include "engine/shell/switch_button.h"
#include "engine/shell/vec_box.h"
#include "engine/shell/view_menu.h"
#include "engine/shell/view_widget.h"
#include "tests/gui/gui_suite.h"
#include "tests/gui/operator_fixture.h"

namespace vantor::gui {

namespace {

struct CellFixture : OperatorFixture {
  CellPanel panel{e, ui};
  CreateToolPanel maker{e, ui};
  std::vector<MenuItem> opened;  // the last menu a button of the panel opened
  CellFixture() {
    ui.registerPanel(panel.record());
    ui.registerPanel(maker.record());
    panel.openMenu = [this](const std::vector<MenuItem>& items, QPoint) { opened = items; };
    ui.show("cell");
  }
  static QStringList labels(const std::vector<MenuItem>& items) {
    QStringList out;
    for (const MenuItem& m : items) out << QString::fromStdString(m.head.empty() ? m.label : m.head);
    return out;
  }
  static const MenuItem* named(const std::vector<MenuItem>& items, const std::string& label) {
    for (const MenuItem& m : items)
      if (m.label == label) return &m;
    return nullptr;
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

  // The conveyor's and sensor's own menus, with the switch every object has, in the view's menu
  // and behind the Cell panel's button beside the object's name.
  void objectMenusInTheViewAndThePanel() {
    CellFixture p;
    SceneObject& belt = p.e.sceneObjs.add("conveyor", {.name = "Belt", .xyz = V3{1, 1, 0.375}});
    SceneObject& gate = p.e.sceneObjs.add("sensor", {.name = "Gate", .xyz = V3{1.5, 1, 0.85}});
    ViewWidget view(p.e);
    MenuTarget onBelt;
    onBelt.obj = &belt;
    const QStringList menu = p.labels(viewMenuItems(p.e, view, onBelt));
    const qsizetype head = menu.indexOf("Conveyor");
    QVERIFY(head > 0);
    QCOMPARE(menu.mid(head, 4), QStringList({"Conveyor", "Conveyor settings\u2026", "Add object", "Feed parts\u2026"}));
    QVERIFY(menu.indexOf(DETECTABLE) > head);
    QCOMPARE(menu.indexOf("Delete Belt"), menu.indexOf(DETECTABLE) + 1);

    p.e.cell.openSettings(belt);
    QToolButton* more = p.find<QToolButton>("objectMenu");
    QVERIFY(more);
    more->click();
    QCOMPARE(p.opened.front().head, std::string("Conveyor"));
    const MenuItem* seen = p.named(p.opened, DETECTABLE);
    QVERIFY(seen && !seen->check());
    seen->run();
    QCOMPARE(belt.detectable, std::optional<bool>(true));

    p.e.cell.openSettings(gate);
    p.find<QToolButton>("objectMenu")->click();
    QCOMPARE(p.labels(p.opened), QStringList({"Sensor box", "Sensor settings\u2026", "Sets DI 2 \xC2\xB7 counted 0", "Reset the count"}));
  }

  // A tool made of parts stands loose; its option renames it, moves it, and attaches it to a robot.
  void createToolThenItsLooseOption() {
    CellFixture p;
    SceneObject& shank = p.e.sceneObjs.add("cylinder", {.name = "Shank", .size = V3{0.03, 0.03, 0.1}, .xyz = V3{0.4, 0, 0.05}});
    p.maker.open({shank.id});
    QCOMPARE(p.ui.current, std::optional<std::string>(CreateToolPanel::ID));
    const std::optional<ToolFrames> frames = p.maker.frames();
    QVERIFY(frames);
    QVERIFY(std::abs(M4::getTranslation(frames->tcp).z - 0.1) < 1e-6);
    p.toggle("Attach to the current robot")->click();
    p.button("Create")->click();
    QCOMPARE(p.e.endEffector.tools.size(), size_t(1));
    Tool& t = p.e.endEffector.tools.front();
    QVERIFY(t.loose);
    QVERIFY(p.e.sceneObjs.list.empty());
    QVERIFY(!p.maker.frames());  // no parts left to preview

    p.e.looseTools.select(&t);
    p.ui.show("cell");
    p.ui.renderPanel();
    FieldEdit* name = nullptr;
    for (FieldEdit* f : p.pane->findChildren<FieldEdit*>())
      if (f->text() == "Tool") name = f;
    QVERIFY(name);
    name->setText("Nozzle");
    Q_EMIT name->editingFinished();
    QCOMPARE(QString::fromStdString(t.name), QString("Nozzle"));

    VecBox* position = p.pane->findChildren<VecBox*>().value(0);
    QVERIFY(position);
    FieldEdit* x = position->box(0)->edit();
    x->setFocus();
    x->selectAll();
    QTest::keyClicks(x, "250");
    QTest::keyClick(x, Qt::Key_Return);
    QVERIFY(std::abs(t.loose->xyz.x - 0.25) < 1e-9);

    QPushButton* attach = p.find<QPushButton>("attachTool");
    QVERIFY(attach);
    attach->click();
    const MenuItem* robot = p.named(p.opened, p.e.library.current()->name);
    QVERIFY(robot);
    robot->run();
    QCOMPARE(p.e.endEffector.holder(t), p.e.library.active());
  }

  // The TCP group's three points: the editor opens in the Cell panel (not the Work objects panel)
  // and applying it moves the robot's TCP to the picked origin.
  void tcpFromThreePoints() {
    CellFixture p;
    SceneObject& shank = p.e.sceneObjs.add("cylinder", {.name = "Shank", .size = V3{0.03, 0.03, 0.1}, .xyz = V3{0.4, 0, 0.05}});
    createTool(p.e, {.parts = {shank.id}});
    RobotInstance& rb = *p.e.library.active();
    QVERIFY(p.e.endEffector.tool(rb));
    p.ui.renderPanel();
    p.find<QPushButton>("tcpFrom3")->click();
    QVERIFY(p.e.wobj3.forTcp());
    QPushButton* apply = p.find<QPushButton>("wobj3Apply");
    QVERIFY(apply);
    QVERIFY(!apply->isEnabled());
    const V3 o = M4::getTranslation(rb.tcp()) + V3{0, 0, 0.02};
    for (const V3& q : {o, o + V3{0.05, 0, 0}, o + V3{0, 0.05, 0}}) p.e.wobj3.set(*p.e.wobj3.picking, q);
    p.ui.renderPanel();
    apply = p.find<QPushButton>("wobj3Apply");
    QVERIFY(apply->isEnabled());
    apply->click();
    QVERIFY(!p.e.wobj3.open());
    QVERIFY(V3::dist(M4::getTranslation(rb.tcp()), o) < 1e-6);
    QCOMPARE(QString::fromStdString(p.e.toast.items().back().text), QString("TCP of Tool set from 3 points"));
  }
};

namespace {
const SuiteRegistration<CellPanelTest> registration;
}

}  // namespace vantor::gui

#include "cell_panel_test.moc"
