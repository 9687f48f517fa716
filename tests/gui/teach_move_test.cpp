// Teach move: the line goes below the caret's line with its indentation, and the target is taught
// in the template's work object (wobj0 once that one is gone).
#include <QTest>

#include "engine/app/engine.h"
#include "engine/core/bus_events.h"
#include "engine/program/ui/teach_move.h"
#include "tests/gui/gui_suite.h"
#include "tests/gui/operator_fixture.h"

namespace vantor::gui {

// Each case runs teachMove on a fresh OperatorFixture and compares the whole program text, so a
// misplaced newline or indent fails it as surely as a wrong target.
class TeachMoveTest : public QObject {
  Q_OBJECT
private Q_SLOTS:
  void insertsBelowTheCaretLineAndTeachesTheTarget() {
    OperatorFixture p;
    Engine& e = p.e;
    int targetsEvents = 0, textEvents = 0;
    // The counters are declared before the subscriptions, so they outlive the handlers that
    // capture them.
    ScopedSubscription a(e.bus.on(ev::programTargets, [&] { ++targetsEvents; }));
    ScopedSubscription b(e.bus.on(ev::programText, [&] { ++textEvents; }));
    e.program.text = "for i = 1 to 3\n  wait 0.1\nendfor";
    // The offset is 17, past the newline and the two-space indent, so the case shows that the
    // insertion goes by whole lines and does not split the text at the caret.
    const std::size_t caret = e.program.text.find("wait");
    const Inserted r = teachMove(e, *e.ctl.rb, caret);
    const std::string expected = "for i = 1 to 3\n  wait 0.1\n  movel P1 speed=200 fine wobj=wobj0\nendfor";
    QCOMPARE(QString::fromStdString(e.program.text), QString::fromStdString(expected));
    QCOMPARE(r.caret, expected.find("\nendfor"));
    QVERIFY(e.program.target("P1") != nullptr);
    // Storing the target may announce itself more than once, but the text has to change in a
    // single step.
    QVERIFY(targetsEvents >= 1);
    QCOMPARE(textEvents, 1);
    QCOMPARE(QString::fromStdString(e.log.items().back().msg), QString("Added movel P1"));
    QCOMPARE(QString::fromStdString(e.toast.items().back().text), QString("Added movel P1"));
    QCOMPARE(QString::fromStdString(e.toast.items().back().kind), QString("ok"));
  }

  void usesTheTemplateWorkObjectOrWobj0OnceItIsGone() {
    OperatorFixture p;
    Engine& e = p.e;
    e.frames.user.push_back(WorkObject{.name = "table"});
    e.program.tpl = {.op = "movej", .speed = 50, .wobj = "table", .zone = "z10"};
    // Without a caret the line goes to the end of the program, and an empty program gets no
    // leading newline.
    teachMove(e, *e.ctl.rb, std::nullopt);
    QCOMPARE(QString::fromStdString(e.program.text), QString("movej P1 speed=50 z10 wobj=table"));
    QCOMPARE(QString::fromStdString(e.program.target("P1")->wobj), QString("table"));
    // The template still names "table" after this. The next teach has to notice, and it corrects
    // the template itself as well as the new line and target, while P1's line keeps its old work
    // object.
    e.frames.user.clear();
    teachMove(e, *e.ctl.rb, std::nullopt);
    QCOMPARE(QString::fromStdString(e.program.tpl.wobj), QString("wobj0"));
    QCOMPARE(QString::fromStdString(e.program.text),
             QString("movej P1 speed=50 z10 wobj=table\nmovej P2 speed=50 z10 wobj=wobj0"));
    QCOMPARE(QString::fromStdString(e.program.target("P2")->wobj), QString("wobj0"));
  }
};

namespace {
const SuiteRegistration<TeachMoveTest> registration;
}

}  // namespace vantor::gui

#include "teach_move_test.moc"
