// The program editor's rules without widgets: Enter's indentation, insertLine of a multi-line
// template below an indented line, the status line's precedence, the insert templates and the
// command reference's search, and the syntax colouring.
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
    QCOMPARE(q(templateFor("joint", "P1", tpl, slide)), QString("joint 1 = 100 speed=200 fine"));
    QCOMPARE(q(templateFor("moveabsj", "P1", tpl, slide)), QString("moveabsj [100, 28.6] speed=200 fine"));
    QCOMPARE(q(templateFor("movel", "P1", tpl, slide)), QString("movel P1 speed=200 fine wobj=wobj0"));
    QCOMPARE(q(templateFor("movec", "P2", tpl, slide)), QString("movec P2 P2 speed=100 fine wobj=wobj0"));
    QCOMPARE(q(templateFor("offs", "P3", tpl, slide)), QString("movel offs(P3, 0, 0, 50) speed=200 fine wobj=wobj0"));
    // Every move takes the template's speed, zone and work object.
    tpl.speed = 250;
    tpl.zone = "z10";
    tpl.wobj = "table";
    QCOMPARE(q(templateFor("movej", "P1", tpl, slide)), QString("movej P1 speed=250 z10 wobj=table"));
    QCOMPARE(q(templateFor("movel", "P1", tpl, slide)), QString("movel P1 speed=250 z10 wobj=table"));
    QCOMPARE(q(templateFor("home", "", tpl, slide)), QString("home speed=250 fine"));
    QCOMPARE(q(templateFor("joint", "P1", tpl, slide)), QString("joint 1 = 100 speed=250 z10"));
    tpl.speed = 40;
    QCOMPARE(q(templateFor("movec", "P2", tpl, slide)), QString("movec P2 P2 speed=40 z10 wobj=table"));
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

  // Each line's tokens as kind'text', plain words included, so that a word coloured wrongly shows.
  void colouringFollowsTheScanRules() {
    const auto isTarget = [](std::string_view w) { return w == "P1" || w == "Pick_2"; };
    const char* names[] = {"plain", "comment", "string", "option", "move", "zone", "io", "keyword", "target", "number"};
    const auto render = [&](std::string_view line) {
      std::string out;
      for (const Tok& t : progLine(line, isTarget))
        out += (out.empty() ? "" : " ") + std::string(names[static_cast<int>(t.kind)]) + "'" +
               std::string(line.substr(t.start, t.length)) + "'";
      return out;
    };
    const std::pair<std::string, std::string> cases[] = {
        {"movel P1 speed=200 z10 wobj=wobj0 # to P1",
         "move'movel' target'P1' option'speed=' number'200' zone'z10' option'wobj=' plain'wobj0' comment'# to P1'"},
        // Target names are matched exactly; zone and I/O words in any case.
        {"movej p1 speed=500 FINE", "move'movej' plain'p1' option'speed=' number'500' zone'FINE'"},
        {"if di1 == 1 and DO12 != 0", "keyword'if' io'di1' number'1' keyword'and' io'DO12' number'0'"},
        {"zone z x9 z1a d1", "keyword'zone' plain'z' plain'x9' plain'z1a' plain'd1'"},
        // An unterminated string runs to the end; a # inside a string is no comment.
        {"robot* = \"MX58 left {", "keyword'robot*' string'\"MX58 left {'"},
        {"gripper \"a # b\" # c", "keyword'gripper' string'\"a # b\"' comment'# c'"},
        // Only a single = makes an option name, and it takes the = with it.
        {"n=n+1.5", "option'n=' plain'n' number'1.5'"},
        {"a==b", "plain'a' plain'b'"},
        {"joint 1 = joint(1) + .5", "move'joint' number'1' move'joint' number'1' number'.5'"},
        {"home_pos = 2 movel Pick_2", "plain'home_pos' number'2' move'movel' target'Pick_2'"},
        {"   # only a note", "comment'# only a note'"},
        {"", ""},
    };
    for (const auto& [line, expected] : cases) QCOMPARE(q(render(line)), q(expected));
  }
};

namespace {
const SuiteRegistration<ProgramEditorTextTest> registration;
}

}  // namespace vantor::gui

#include "program_editor_text_test.moc"
