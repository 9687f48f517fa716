// The program editor as typed into: Enter after a for line indents, Tab gives two spaces, an error
// line shows in the status line, a command inserts after the remembered caret, and typing while
// paused stops the program.
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTextBlock>
#include <QTemporaryDir>
#include <QTest>

#include <fstream>

#include "engine/core/recording_file_offer.h"
#include "engine/core/scripted_file_pick.h"

#include "engine/app/engine.h"
#include "engine/core/bus_events.h"
#include "engine/program/execution.h"
#include "engine/program/program_record.h"
#include "engine/program/ui/program_editor_text.h"
#include "engine/program/ui/program_panel.h"
#include "engine/shell/icon_set.h"
#include "engine/shell/rail.h"
#include "engine/shell/side_pane.h"
#include "engine/shell/ui.h"
#include "tests/gui/gui_suite.h"
#include "tests/gui/operator_fixture.h"

namespace vantor::gui {

class ProgramPanelTest : public QObject {
  Q_OBJECT
private Q_SLOTS:
  void typingIndentsAndMarksErrors() {
    OperatorFixture p;
    ProgramPanel program(p.e, p.ui);
    p.ui.registerPanel(program.record());
    p.ui.show("program");
    ProgramEditor* editor = program.editor();
    QVERIFY(editor);
    editor->setFocus();
    QTest::keyClicks(editor, "for i = 1 to 3");
    QTest::keyClick(editor, Qt::Key_Return);
    QTest::keyClicks(editor, "wait 0.1");
    QCOMPARE(QString::fromStdString(p.e.program.text), QString("for i = 1 to 3\n  wait 0.1"));
    QTest::keyClick(editor, Qt::Key_Return);
    QTest::keyClick(editor, Qt::Key_Tab);
    QCOMPARE(QString::fromStdString(p.e.program.text), QString("for i = 1 to 3\n  wait 0.1\n    "));
    // An unclosed for and a move to an unknown target.
    QTest::keyClicks(editor, "movel NOPE speed=200 fine");
    QVERIFY(program.status()->text().startsWith("Line "));

    // The caret is on the wait line: the Home command goes below it, indented alike.
    editor->setPlainText("for i = 1 to 3\n  wait 0.1\nendfor");
    QTextCursor cur = editor->textCursor();
    cur.setPosition(18);
    editor->setTextCursor(cur);
    QTest::mouseRelease(editor->viewport(), Qt::LeftButton, {}, editor->cursorRect().center());
    program.insertLine("home speed=500 fine");
    QCOMPARE(QString::fromStdString(p.e.program.text), QString("for i = 1 to 3\n  wait 0.1\n  home speed=500 fine\nendfor"));
    QCOMPARE(program.status()->text(), QString("Ready to run \u00b7 4 lines"));
  }

  void typingWhilePausedStopsTheProgram() {
    OperatorFixture p;
    ProgramPanel program(p.e, p.ui);
    p.ui.registerPanel(program.record());
    p.e.program.text = "wait 5\nwait 5";
    p.ui.show("program");
    p.e.exec.run(false);
    QCOMPARE(p.e.exec.state, RunState::running);
    program.editor()->setFocus();
    QTest::keyClick(program.editor(), Qt::Key_End);
    QTest::keyClicks(program.editor(), " ");
    QCOMPARE(p.e.exec.state, RunState::running);  // typing while it runs does not stop it
    p.e.exec.pause();
    QCOMPARE(p.e.exec.state, RunState::paused);
    QTest::keyClicks(program.editor(), "#");
    QCOMPARE(p.e.exec.state, RunState::stopped);
  }

  void saveOffersTheProgramFile() {
    OperatorFixture p;
    ProgramPanel program(p.e, p.ui);
    p.e.program.text = "home speed=500 fine";
    program.saveFile();
    const auto& offered = dynamic_cast<RecordingFileOffer&>(p.e.fileOffer).offered();
    QCOMPARE(offered.size(), std::size_t(1));
    const std::string robot = p.e.ctl.rb->name;
    QCOMPARE(QString::fromStdString(offered[0].name), QString::fromStdString(programFileName(robot, "")));
    QVERIFY(QString::fromStdString(offered[0].name).endsWith(".program.json"));
    const auto saved = nlohmann::ordered_json::parse(offered[0].data);
    QCOMPARE(QString::fromStdString(saved.at("text").get<std::string>()), QString("home speed=500 fine"));
    QCOMPARE(QString::fromStdString(saved.at("app").get<std::string>()), QString("Vantor"));
  }

  void openReplacesTextAndTargetsOrShowsTheError() {
    OperatorFixture p;
    ProgramPanel program(p.e, p.ui);
    p.ui.registerPanel(program.record());
    p.ui.show("program");
    // The file holds what save writes for a program with target NEW.
    p.e.program.teach(*p.e.ctl.rb, "NEW");
    ProgramRecord saved = p.e.program.serialize();
    saved.text = "movej NEW speed=500 fine wobj=wobj0";
    QTemporaryDir dir;
    const std::string good = (dir.path() + "/cell.program.json").toStdString();
    std::ofstream(good) << programFileText(saved, "mx58");

    p.e.program.targets.clear();
    p.e.program.teach(*p.e.ctl.rb, "OLD");
    p.e.program.text = "movel OLD speed=200 fine wobj=wobj0";
    const std::string bad = (dir.path() + "/notes.json").toStdString();
    std::ofstream(bad) << "{ not json";

    auto& pick = dynamic_cast<ScriptedFilePick&>(p.e.filePick);
    pick.answer(bad);
    program.openFile();
    QCOMPARE(QString::fromStdString(p.e.program.text), QString("movel OLD speed=200 fine wobj=wobj0"));
    QCOMPARE(p.e.program.targets.size(), std::size_t(1));
    QVERIFY(!p.e.toast.items().empty());
    QCOMPARE(QString::fromStdString(p.e.toast.items().back().kind), QString("error"));
    QVERIFY(QString::fromStdString(p.e.toast.items().back().text).startsWith("Not a program file: "));

    // A field of the wrong type refuses the whole file, naming the field.
    const std::string mistyped = (dir.path() + "/typed.program.json").toStdString();
    std::ofstream(mistyped) << R"({"text": "movel NEW", "targets": [{"name": "NEW", "pose": {"xyz": [1, 2]}}]})";
    pick.answer(mistyped);
    program.openFile();
    QCOMPARE(QString::fromStdString(p.e.program.text), QString("movel OLD speed=200 fine wobj=wobj0"));
    QCOMPARE(QString::fromStdString(p.e.program.targets.at(0).name), QString("OLD"));
    QCOMPARE(QString::fromStdString(p.e.toast.items().back().text),
             QString("typed.program.json: target \"NEW\": \"pose\" must hold \"xyz\" and \"rpy\", three finite "
                     "numbers each"));

    pick.answer(good);
    program.openFile();
    QCOMPARE(QString::fromStdString(p.e.program.text), QString("movej NEW speed=500 fine wobj=wobj0"));
    QCOMPARE(p.e.program.targets.size(), std::size_t(1));
    QCOMPARE(QString::fromStdString(p.e.program.targets[0].name), QString("NEW"));
    QCOMPARE(program.editor()->toPlainText(), QString("movej NEW speed=500 fine wobj=wobj0"));

    // A cancelled dialog changes nothing.
    program.openFile();
    QCOMPARE(QString::fromStdString(p.e.program.text), QString("movej NEW speed=500 fine wobj=wobj0"));
  }

  void theTargetPickerChoosesWhatMovesInsert() {
    OperatorFixture p;
    ProgramPanel program(p.e, p.ui);
    p.ui.registerPanel(program.record());
    p.ui.show("program");
    std::size_t straight = 0;
    while (commandReference().at(straight).title != "Straight line") ++straight;

    QVERIFY(!p.window.findChild<QComboBox*>("programTarget"));
    bool noTargets = false;
    for (QLabel* l : p.window.findChildren<QLabel*>()) noTargets |= l->text() == "No targets yet";
    QVERIFY(noTargets);
    program.insertCommand(straight);
    QCOMPARE(QString::fromStdString(p.e.toast.items().back().text),
             QString("Teach a target first: jog the robot, then Teach in the template bar"));
    QCOMPARE(QString::fromStdString(p.e.program.text), QString());

    p.e.program.teach(*p.e.ctl.rb, "P1");
    p.e.program.teach(*p.e.ctl.rb, "P2");
    p.e.bus.emit(ev::programTargets);
    QComboBox* pick = p.window.findChild<QComboBox*>("programTarget");
    QVERIFY(pick);
    QCOMPARE(pick->count(), 2);
    QCOMPARE(pick->currentText(), QString("P2"));  // by default the last target
    pick->setCurrentIndex(0);
    Q_EMIT pick->activated(0);  // as a choice from the list does
    p.e.program.tpl.speed = 350;
    program.insertCommand(straight);
    QCOMPARE(QString::fromStdString(p.e.program.text), QString("movel P1 speed=350 fine wobj=wobj0"));
    // The choice outlives the rebuild that the insertion causes.
    pick = p.window.findChild<QComboBox*>("programTarget");
    QVERIFY(pick);
    QCOMPARE(pick->currentText(), QString("P1"));
  }

  // The editor checks with what Run compiles with: a block for another robot of the station is no
  // error, a block for a robot the station does not have is.
  void robotBlocksAreCheckedAgainstTheStationsRobots() {
    OperatorFixture p;
    const std::string other = p.e.library.entry(p.e.app.addRobot(mx58(), false))->name;
    ProgramPanel program(p.e, p.ui);
    p.ui.registerPanel(program.record());
    p.ui.show("program");
    program.editor()->setPlainText(QString::fromStdString("robot = \"" + other + "\" {\nwait 0.1\n}"));
    QCOMPARE(program.status()->text(), QString("Ready to run \u00b7 3 lines"));
    program.editor()->setPlainText("robot = nobody {\nwait 0.1\n}");
    QVERIFY(program.status()->text().contains("no robot called"));
  }

  // A redraw right after a long line was typed (as teach, a command or an opened file cause) lays
  // the command rows out one below the other at once, the search field at its full height, and the
  // long line scrolls sideways into view.
  void aLongLineKeepsTheCommandRowsApartAndScrollsIntoView() {
    OperatorFixture p;
    ProgramPanel program(p.e, p.ui);
    p.ui.registerPanel(program.record());
    p.ui.show("program");
    program.teach();
    ProgramEditor* editor = program.editor();
    editor->setFocus();
    QTest::keyClick(editor, Qt::Key_End, Qt::ControlModifier);
    QTest::keyClick(editor, Qt::Key_Return);
    const QString line = "movel offs(P1, 0, 0, 50) speed=200 z10 wobj=wobj0  # approach above the pick position";
    QTest::keyClicks(editor, line);
    p.e.bus.emit(ev::programText);

    QWidget* body = p.pane->body();
    std::vector<QRect> rows;
    for (QPushButton* b : body->findChildren<QPushButton*>())
      if (b->property("role") == "command") rows.push_back(QRect(b->mapTo(body, QPoint(0, 0)), b->size()));
    QVERIFY(rows.size() > 10);
    for (std::size_t i = 1; i < rows.size(); ++i)
      QVERIFY2(rows[i].top() > rows[i - 1].bottom(), qPrintable(QString("command row %1 overlaps the one above").arg(i)));
    QLineEdit* search = nullptr;
    for (QLineEdit* l : body->findChildren<QLineEdit*>())
      if (l->placeholderText() == "Search commands") search = l;
    QVERIFY(search);
    QCOMPARE(search->height(), search->sizeHint().height());

    editor = program.editor();
    QCOMPARE(editor->document()->lastBlock().text(), line);
    QVERIFY(editor->horizontalScrollBar()->maximum() > 0);
    QTextCursor end = editor->textCursor();
    end.movePosition(QTextCursor::End);
    editor->setTextCursor(end);
    editor->ensureCursorVisible();
    QVERIFY(editor->viewport()->rect().contains(editor->cursorRect().center()));
  }
};

namespace {
const SuiteRegistration<ProgramPanelTest> registration;
}

}  // namespace vantor::gui

#include "program_panel_test.moc"
