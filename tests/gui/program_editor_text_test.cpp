// The program editor's rules without widgets: Enter's indentation, insertLine of a multi-line
// template below an indented line, the status line's precedence, the insert templates and the
// command reference's search.
#include <QTest>

#include "engine/program/ui/program_editor_text.h"
#include "tests/gui/gui_suite.h"

namespace vantor::gui {

namespace {
QString q(const std::string& s) { return QString::fromStdString(s); }
}  // namespace

class ProgramEditorTextTest : public QObject {
  Q_OBJECT
private Q_SLOTS:
  void enterIndentsAfterABlockOpener() {
    QCOMPARE(q(nextIndent("for i = 1 to 3")), QString("  "));
    QCOMPARE(q(nextIndent("  IF di1 == 1")), QString("    "));
    QCOMPARE(q(nextIndent("    movel P1 speed=200 fine")), QString("    "));
    QCOMPARE(q(nextIndent("format = 1")), QString(""));  // a word that only starts like "for"
    QCOMPARE(q(nextIndent("endif")), QString(""));
  }

  void insertingIfBelowAnIndentedLineIndentsEveryLine() {
    const std::string text = "for i = 1 to 3\n  wait 0.1\nendfor";
    const std::size_t caret = text.find("wait") + 2;
    const std::string ifTemplate = "if di1 == 1\n  wait 0.1\nelse\n  wait 0.2\nendif";
    const Inserted r = insertLine(text, caret, ifTemplate);
    QCOMPARE(q(r.text), QString("for i = 1 to 3\n  wait 0.1\n  if di1 == 1\n    wait 0.1\n  else\n    wait 0.2\n  endif\nendfor"));
    QCOMPARE(r.caret, r.text.find("\nendfor"));
    // Without a caret the lines go at the end; into an empty text without a leading newline.
    QCOMPARE(q(insertLine("wait 1", std::nullopt, "stop").text), QString("wait 1\nstop"));
    QCOMPARE(q(insertLine("", std::nullopt, "stop").text), QString("stop"));
  }

  void statusLinePrecedence() {
    const std::vector<CompileError> errors{{1, "line 2: unknown target P9"}, {3, "line 4: x"}, {4, "line 5: y"}};
    QCOMPARE(q(statusLine(errors, "running", 0, "a\nb\nc\nd\ne")), QString("Line 2: unknown target P9 +2 more"));
    QCOMPARE(q(statusLine({errors[0]}, "", std::nullopt, "a")), QString("Line 2: unknown target P9"));
    QCOMPARE(q(statusLine({}, "paused", 2, "a\nb\nc")), QString("Paused \u00b7 line 3 of 3"));
    QCOMPARE(q(statusLine({}, "", std::nullopt, "")), QString("No program yet"));
    QCOMPARE(q(statusLine({}, "", std::nullopt, "wait 1")), QString("Ready to run \u00b7 1 line"));
    QCOMPARE(q(statusLine({}, "running", std::nullopt, "a\nb")), QString("Ready to run \u00b7 2 lines"));
  }

  void insertTemplates() {
    TeachTemplate tpl;
    const std::vector<ArmJoint> slide{{0.1, true}, {0.5, false}};
    QCOMPARE(q(templateFor("joint", "P1", tpl, std::nullopt, slide)), QString("joint 1 = 100 speed=500 fine"));
    QCOMPARE(q(templateFor("moveabsj", "P1", tpl, std::nullopt, slide)), QString("moveabsj [100, 28.6] speed=500 fine"));
    QCOMPARE(q(templateFor("movel", "P1", tpl, std::nullopt, slide)), QString("movel P1 speed=200 fine wobj=wobj0"));
    QCOMPARE(q(templateFor("movec", "P2", tpl, 300, slide)), QString("movec P2 P2 speed=100 fine wobj=wobj0"));
    QCOMPARE(q(templateFor("offs", "P3", tpl, std::nullopt, slide)), QString("movel offs(P3, 0, 0, 50) speed=200 fine wobj=wobj0"));
    tpl.zone = "z10";
    tpl.wobj = "table";
    QCOMPARE(q(templateFor("movej", "P1", tpl, 250, slide)), QString("movej P1 speed=250 z10 wobj=table"));
    QCOMPARE(q(templateFor("home", "", tpl, std::nullopt, slide)), QString("home speed=500 fine"));
  }

  void commandReferenceAndSearch() {
    const std::vector<CommandRef>& all = commandReference();
    QCOMPARE(all.size(), std::size_t(27));
    QCOMPARE(q(all.front().title), QString("Joint move"));
    int moves = 0, matches = 0;
    for (const CommandRef& c : all) {
      if (!c.op.empty()) ++moves;
      if (commandMatches(c, "WAIT_DI")) ++matches;
    }
    QCOMPARE(moves, 7);
    QCOMPARE(matches, 2);  // Wait for input, and Zone's explanation
    const auto repeat = std::find_if(all.begin(), all.end(), [](const CommandRef& c) { return c.title == "Repeat"; });
    QCOMPARE(repeat->example.size(), std::size_t(3));
    QCOMPARE(q(repeat->example[1]), QString("  wait 0.1"));
  }
};

namespace {
const SuiteRegistration<ProgramEditorTextTest> registration;
}

}  // namespace vantor::gui

#include "program_editor_text_test.moc"
