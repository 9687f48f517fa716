// The teach template's chips as the user works them: each opens its menu above itself, a choice
// closes the menu and shows in the chip, "Custom…" asks for any speed from 1 to 10000 mm/s, a work
// object that is gone falls back to wobj0, and Teach move uses what the chips show.
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

#include "engine/core/scripted_dialogs.h"
#include "engine/program/ui/program_panel.h"
#include "engine/program/ui/template_chips.h"
#include "engine/shell/context_menu.h"
#include "engine/shell/drop_chip.h"
#include "tests/gui/gui_suite.h"
#include "tests/gui/operator_fixture.h"

namespace vantor::gui {

namespace {

// Puts the chips, their menu and a program panel in the fixture's window, so a test can click
// through the same path as a user: chip, menu, template, Teach button, program text. The order of
// the members matters, because program and menu are built from p. The chips come last, in the
// constructor, since their teach callback calls into program.
struct ChipsRig {
  OperatorFixture p;
  ProgramPanel program{p.e, p.ui};
  ContextMenu menu{&p.window, p.icons};
  TemplateChips* chips;

  ChipsRig() {
    p.ui.registerPanel(program.record());
    p.ui.show("program");
    chips = new TemplateChips(p.e, menu, p.icons, [this] { program.teach(); });
    p.window.layout()->addWidget(chips);
    // Lets the posted layout request run, so the chips have their real places before the first
    // click.
    QCoreApplication::processEvents();
  }

  // Opens chip's menu with a click; the menu is shown.
  PopupMenu* open(DropChip* chip) {
    // The result is null both when the click opened no menu and when the menu was not exposed in
    // time. The wait matters because choose() clicks by position.
    QTest::mouseClick(chip, Qt::LeftButton);
    PopupMenu* m = menu.el();
    if (m && !QTest::qWaitForWindowExposed(m)) return nullptr;
    return m;
  }
  // A failed check here returns from choose() only: the test is marked as failed, but its next
  // lines still run.
  void choose(PopupMenu* m, const char* label) {
    QAction* a = m->actionNamed(label);
    QVERIFY2(a, label);
    QTest::mouseClick(m, Qt::LeftButton, {}, m->actionGeometry(a).center());
  }
  // Answers all ticked labels in menu order, so comparing with a one-element list also catches a
  // second tick left behind.
  std::vector<QString> ticked(PopupMenu* m) const {
    std::vector<QString> out;
    for (QAction* a : m->actions())
      if (a->isChecked()) out.push_back(a->text());
    return out;
  }
};

}  // namespace

class TemplateChipsTest : public QObject {
  Q_OBJECT
private Q_SLOTS:
  void chipsShowTheTemplateAndChooseFromAMenuAboveThem() {
    ChipsRig r;
    QCOMPARE(r.chips->move()->text(), QString("MoveL"));
    QCOMPARE(r.chips->speed()->text(), QString("speed=200"));
    QCOMPARE(r.chips->zone()->text(), QString("fine"));
    QCOMPARE(r.chips->wobj()->text(), QString("wobj=wobj0"));
    QCOMPARE(r.chips->move()->toolTip(), QString("Move instruction: MoveL goes in a straight line, MoveJ moves the joints"));

    PopupMenu* speeds = r.open(r.chips->speed());
    QVERIFY(speeds);
    // Both sides are screen coordinates: the menu's bottom edge must lie above the chip's top
    // edge.
    QVERIFY(speeds->geometry().bottom() < r.chips->speed()->mapToGlobal(QPoint(0, 0)).y());
    QCOMPARE(speeds->actions().size(), 25);  // 23 presets, a separator, Custom…
    QCOMPARE(speeds->actions().first()->text(), QString("5 mm/s"));
    QCOMPARE(speeds->actions().last()->text(), QString("Custom\u2026"));
    QCOMPARE(r.ticked(speeds), std::vector<QString>{"200 mm/s"});
    r.choose(speeds, "1500 mm/s");
    // Waits for the menu to go before the next one is opened, as open() could otherwise pick up
    // the old one.
    QTRY_VERIFY(!r.menu.el());
    QCOMPARE(r.p.e.program.tpl.speed, 1500.0);
    QCOMPARE(r.chips->speed()->text(), QString("speed=1500"));

    PopupMenu* moves = r.open(r.chips->move());
    r.choose(moves, "MoveJ");
    QTRY_VERIFY(!r.menu.el());
    QCOMPARE(r.chips->move()->text(), QString("MoveJ"));

    PopupMenu* zones = r.open(r.chips->zone());
    QCOMPARE(zones->actions().first()->text(), QString("fine (stop)"));
    QCOMPARE(r.ticked(zones), std::vector<QString>{"fine (stop)"});
    r.choose(zones, "z10");
    QTRY_VERIFY(!r.menu.el());
    QCOMPARE(r.chips->zone()->text(), QString("z10"));

    // The line combines the three choices made above with the untouched work object. The engine's
    // text and the editor are compared separately, to show that the editor follows.
    QTest::mouseClick(r.chips->teachButton(), Qt::LeftButton);
    QCOMPARE(QString::fromStdString(r.p.e.program.text), QString("movej P1 speed=1500 z10 wobj=wobj0"));
    QCOMPARE(r.program.editor()->toPlainText(), QString("movej P1 speed=1500 z10 wobj=wobj0"));
  }

  void customSpeedAsksForAnyRoundedSpeed() {
    ChipsRig r;
    // Casting to a reference throws if the fixture's dialogs are of another type, so the test
    // cannot go on with a null pointer.
    auto& dialogs = dynamic_cast<ScriptedDialogs&>(r.p.e.dialogs);
    // The answer is queued before the choice, because choosing "Custom…" asks the question. 333.6
    // is stored as 334.
    dialogs.scriptNumber(333.6);
    r.choose(r.open(r.chips->speed()), "Custom\u2026");
    QTRY_VERIFY(!r.menu.el());
    QCOMPARE(dialogs.questions().back().title, std::string("Speed"));
    QCOMPARE(dialogs.questions().back().text, std::string("TCP speed in mm/s"));
    // The question starts from the speed in the template, still 200 at this point.
    QCOMPARE(dialogs.questions().back().number, 200.0);
    QCOMPARE(r.p.e.program.tpl.speed, 334.0);
    QCOMPARE(r.chips->speed()->text(), QString("speed=334"));
    PopupMenu* again = r.open(r.chips->speed());
    // 334 is not one of the presets, so the tick moves to the custom entry.
    QCOMPARE(r.ticked(again), std::vector<QString>{"Custom\u2026"});
    r.menu.close();
    dialogs.scriptCancel();
    r.choose(r.open(r.chips->speed()), "Custom\u2026");
    QCOMPARE(r.p.e.program.tpl.speed, 334.0);
  }

  void workObjectChipListsTheWorldAndEveryWorkObjectAndFallsBack() {
    ChipsRig r;
    // Only "table" is in the list; the menu adds the world entry itself, which makes two.
    r.p.e.frames.user.push_back(WorkObject{.name = "table"});
    PopupMenu* wobjs = r.open(r.chips->wobj());
    QCOMPARE(wobjs->actions().size(), 2);
    QCOMPARE(wobjs->actions().first()->text(), QString("wobj0 (world)"));
    r.choose(wobjs, "table");
    QTRY_VERIFY(!r.menu.el());
    QCOMPARE(r.chips->wobj()->text(), QString("wobj=table"));
    // The list is changed directly, so the chip is told by refresh(), which writes the fallback
    // into the template and not just into the label.
    r.p.e.frames.user.clear();
    r.chips->refresh();
    QCOMPARE(r.chips->wobj()->text(), QString("wobj=wobj0"));
    QCOMPARE(QString::fromStdString(r.p.e.program.tpl.wobj), QString("wobj0"));
  }
};

namespace {
const SuiteRegistration<TemplateChipsTest> registration;
}

}  // namespace vantor::gui

#include "template_chips_test.moc"
