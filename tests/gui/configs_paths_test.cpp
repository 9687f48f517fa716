// The studio side of configurations and paths as a user drives it: the Configurations panel opened
// on a target, the ghost following the pointer and the selection, Apply storing the joints; and
// the path commands run from the program panel's path menu, changing exactly the lines they own.
#include <QEnterEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "engine/app/engine.h"
#include "engine/core/error.h"
#include "engine/program/ui/auto_path_panel.h"
#include "engine/program/ui/configs_panel.h"
#include "engine/program/ui/path_forms.h"
#include "engine/program/ui/program_panel.h"
#include "engine/program/ui/teach_move.h"
#include "engine/shell/field_edit.h"
#include "engine/shell/modal.h"
#include "engine/shell/pick_row.h"
#include "engine/shell/popup_menu.h"
#include "engine/shell/screenshot_script.h"
#include "tests/gui/gui_suite.h"
#include "tests/gui/operator_fixture.h"

namespace vantor::gui {

namespace {

void hoverOn(QWidget* w) {
  const QPointF at(w->width() / 2.0, w->height() / 2.0);
  QEnterEvent enter(at, w->mapTo(w->window(), at), w->mapToGlobal(at));
  QApplication::sendEvent(w, &enter);
}

void hoverOff(QWidget* w) {
  QEvent leave(QEvent::Leave);
  QApplication::sendEvent(w, &leave);
}

std::vector<double> groupJoints(const RobotInstance& rb, const Target& t) {
  std::vector<double> out;
  for (int d : rb.groupDofs()) out.push_back(*t.q.get(rb.kin->dofs[d].name));
  return out;
}

std::vector<double> groupOf(const RobotInstance& rb, const std::vector<double>& q) {
  std::vector<double> out;
  for (int d : rb.groupDofs()) out.push_back(q[d]);
  return out;
}

void play(Engine& e, QWidget* window, const std::string& script) {
  for (const ScriptAction& a : parseScreenshotScript(script)) applyScriptAction(e, a, window);
}

}  // namespace

class ConfigsPathsTest : public QObject {
  Q_OBJECT
private Q_SLOTS:
  void theConfigurationsPanelPreviewsAndApplies() {
    OperatorFixture p;
    ConfigsView view(p.e, p.ui);
    p.ui.registerPanel(view.record());
    RobotInstance& rb = *p.e.ctl.rb;
    teachMove(p.e, rb, std::nullopt);
    const std::vector<double> taught = groupJoints(rb, p.e.program.targets.front());

    play(p.e, &p.window, "configs P1");
    QCOMPARE(p.ui.current.value_or(""), std::string("configs"));
    QCOMPARE(p.pane->heading(), QString("Configurations"));
    const ConfigsPanel& panel = *p.e.configs.cur;
    QVERIFY(panel.sols.size() >= 2);
    QCOMPARE(panel.cur, 0);  // the configuration it was taught with comes first and is current
    QCOMPARE(p.find<QLabel>("configsTarget")->text(),
             QString::fromStdString("P1 \u00b7 " + std::to_string(panel.sols.size()) + " configurations"));
    QPushButton* apply = p.find<QPushButton>("configsApply");
    QVERIFY(!apply->isEnabled());  // the current one is selected
    QCOMPARE(*view.ghost(), panel.sols[0].q);

    // The pointer over the second entry draws it; leaving the list draws the selected one again.
    auto* second = p.find<PickRow>("config2");
    hoverOn(second);
    QCOMPARE(*view.ghost(), panel.sols[1].q);
    hoverOff(second);
    QCOMPARE(*view.ghost(), panel.sols[0].q);

    QTest::mouseClick(second, Qt::LeftButton);
    QCOMPARE(p.e.configs.cur->sel, 1);
    const std::vector<double> chosen = p.e.configs.cur->sols[1].q;
    apply = p.find<QPushButton>("configsApply");
    QVERIFY(apply->isEnabled());
    apply->click();
    QCOMPARE(groupJoints(rb, p.e.program.targets.front()), groupOf(rb, chosen));
    QVERIFY(groupJoints(rb, p.e.program.targets.front()) != taught);
    QCOMPARE(p.e.toast.items().back().text, std::string("P1: configuration 2 set"));
    QCOMPARE(p.e.configs.cur->cur, 1);
    QVERIFY(!p.find<QPushButton>("configsApply")->isEnabled());

    // Another panel shown: no ghost, though the panel keeps its target for when it comes back.
    p.ui.show("jog");
    QVERIFY(!view.ghost());
    QVERIFY(p.e.configs.cur.has_value());
  }

  void pathCommandsFromThePathMenuChangeOnlyTheirLines() {
    OperatorFixture p;
    ProgramPanel program(p.e, p.ui);
    p.ui.registerPanel(program.record());
    Modal modal(&p.window, p.e.toast, p.icons);
    p.e.pathTools.openForm = [&](const std::string& kind, const std::string& name) {
      openPathForm(p.e, modal, p.ui.f, kind, name);
    };
    RobotInstance& rb = *p.e.ctl.rb;
    for (int i = 0; i < 3; ++i) {
      teachMove(p.e, rb, std::nullopt);
      play(p.e, &p.window, "jog J1 +10");
      p.settle();
    }
    const std::string main = "# main stays as written\nmovel P1 speed=200 fine wobj=wobj0\n\n";
    p.e.program.text = main +
                       "proc Weld\n"
                       "  movej P1 speed=500 fine wobj=wobj0 # start\n"
                       "  movel P2 speed=100 z5 wobj=wobj0\n"
                       "  movel P3 speed=50 fine wobj=wobj0\n"
                       "endproc\n";
    p.ui.show("program");

    play(p.e, &p.window, "path-menu Weld\nmenu Path > Reverse path");
    QCOMPARE(QString::fromStdString(p.e.program.text),
             QString::fromStdString(main +
                                    "proc Weld\n"
                                    "  movej P3 speed=500 fine wobj=wobj0 # start\n"
                                    "  movel P2 speed=50 fine wobj=wobj0\n"
                                    "  movel P1 speed=100 z5 wobj=wobj0\n"
                                    "endproc\n"));
    QCOMPARE(p.e.toast.items().back().text, std::string("Weld reversed"));
    // The panel was drawn again with the new text.
    QCOMPARE(program.editor()->toPlainText(), QString::fromStdString(p.e.program.text));

    // Translate through its form: the targets move by what was typed; the text stays.
    const std::string before = p.e.program.text;
    const V3 p2 = p.e.program.target("P2")->pose->xyz;
    play(p.e, &p.window, "path-menu Weld\nmenu Path > Translate path\u2026");
    QVERIFY(modal.isOpen());
    auto* x = modal.findChild<VecBox*>("translateXYZ")->box(0)->edit();
    x->setFocus();
    x->selectAll();
    QTest::keyClicks(x, "25");
    QTest::keyClick(x, Qt::Key_Return);  // Enter presses Translate
    QVERIFY(!modal.isOpen());
    QCOMPARE(p.e.program.text, before);
    QVERIFY(std::abs(p.e.program.target("P2")->pose->xyz.x - (p2.x + 0.025)) < 1e-12);
    QCOMPARE(p.e.program.target("P2")->pose->xyz.y, p2.y);

    // Rename targets refuses a bad step in its form, which stays open.
    play(p.e, &p.window, "path-menu Weld\nmenu Rename targets\u2026");
    auto* step = modal.findChild<NumBox*>("renameStep")->edit();
    step->setFocus();
    step->selectAll();
    QTest::keyClicks(step, "0");
    QTest::keyClick(step, Qt::Key_Return);
    QVERIFY(modal.isOpen());
    QCOMPARE(p.e.toast.items().back().text, std::string("The step is a whole number from 1"));
    QCOMPARE(p.e.program.text, before);
    modal.close();

    // Main's menu has no rename or delete, and a script naming no shown path says so.
    play(p.e, &p.window, "path-menu main");
    auto* menu = qobject_cast<PopupMenu*>(QApplication::activePopupWidget());
    QVERIFY(menu);
    QVERIFY(!menu->actionNamed("Rename") && !menu->actionNamed("Delete path") && menu->actionNamed("Rename targets\u2026"));
    menu->close();
    try {
      play(p.e, &p.window, "path-menu Nowhere");
      QFAIL("a path that is not there opened a menu");
    } catch (const Error& ex) {
      QCOMPARE(std::string(ex.what()),
               std::string("Script line 1: the program panel shows no path Nowhere (open it with --panel program)"));
    }
  }

  // Generate makes the path along the object with the panel's options, its name made a word; a name
  // already taken is refused and changes nothing.
  void autoPathPanelGeneratesAlongTheChosenObject() {
    OperatorFixture p;
    AutoPathView view(p.e, p.ui);
    p.ui.registerPanel(view.record());
    p.ui.show("autopath");
    const auto labels = p.pane->findChildren<QLabel*>();
    QVERIFY(std::any_of(labels.begin(), labels.end(), [](QLabel* l) { return l->text() == AUTOPATH_NONE; }));
    QVERIFY(!p.find<QPushButton>("autoPathGenerate"));
    SceneObject& c = p.e.sceneObjs.add("cylinder");
    p.e.sceneObjs.place(c, {0.35, 0.05, 0.04}, {0, 0, 0.3});
    p.e.program.text = "movel P9 speed=200 fine wobj=wobj0";
    p.ui.renderPanel();
    auto* name = p.find<QLineEdit>("autoPathName");
    QCOMPARE(name->text(), QString("Path_10"));
    name->selectAll();
    QTest::keyClicks(name, "rim pass");
    view.opt.n = 8;
    p.find<QPushButton>("autoPathGenerate")->click();
    const std::string text = p.e.program.text;
    QVERIFY2(text.rfind("movel P9 speed=200 fine wobj=wobj0\n\nproc rim_pass\n  # AutoPath: top edge of " + c.name +
                            ": 8 points, 2.0 mm hover, corners z1, in ",
                        0) == 0,
             text.c_str());
    QCOMPARE(p.e.toast.items().back().text, "Path rim_pass generated along " + c.name);
    QCOMPARE(p.find<QLineEdit>("autoPathName")->text(), QString("Path_10"));

    name = p.find<QLineEdit>("autoPathName");
    name->selectAll();
    QTest::keyClicks(name, "rim_pass");
    p.find<QPushButton>("autoPathGenerate")->click();
    QCOMPARE(p.e.toast.items().back().text, std::string("There is already a path called rim_pass"));
    QCOMPARE(p.e.program.text, text);
  }
};

namespace {
const SuiteRegistration<ConfigsPathsTest> registration;
}

}  // namespace vantor::gui

#include "configs_paths_test.moc"
