// The document tabs: the program editor as a full-size document with the left side given back on
// leaving, showing the Program panel opening it, hidden tabs, and the tab order.
#include <QApplication>
#include <QHideEvent>
#include <QPushButton>
#include <QShowEvent>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

#include "engine/program/ui/program_editor.h"
#include "engine/program/ui/program_panel.h"
#include "engine/shell/doc_tabs.h"
#include "engine/shell/program_doc.h"
#include "engine/shell/side_pane.h"
#include "engine/shell/view_widget.h"
#include "tests/gui/gui_suite.h"
#include "tests/gui/operator_fixture.h"

namespace vantor::gui {

namespace {

// The operator panels with the program panel, and document tabs beside the side pane.
struct DocsRig {
  OperatorFixture p;
  ProgramPanel program{p.e, p.ui};
  QWidget* view = new QWidget;
  DocTabs* tabs = new DocTabs(view, &p.window);
  std::unique_ptr<ProgramDoc> doc;

  DocsRig() {
    p.ui.registerPanel(program.record());
    static_cast<QVBoxLayout*>(p.window.layout())->addWidget(tabs, 1);
    p.window.resize(1200, 900);
    tabs->show();
    doc = std::make_unique<ProgramDoc>(p.ui, *p.pane, *tabs);
  }
  ProgramEditor* editor() const { return doc->pane()->findChild<ProgramEditor*>(); }
  bool panelOnTheLeft() const { return p.pane->header()->isVisible(); }
};

}  // namespace

class DocTabsTest : public QObject {
  Q_OBJECT
private Q_SLOTS:
  void theProgramEditorTakesTheCentreAndGivesTheLeftSideBack() {
    DocsRig r;
    r.p.ui.show("io");
    const QString ioHeading = r.p.pane->heading();
    r.tabs->tabButton("program")->click();
    QCOMPARE(QString::fromStdString(r.tabs->doc()), QString("program"));
    QVERIFY(r.editor() && r.editor()->isVisible());
    QVERIFY(!r.view->isVisible());
    QVERIFY2(!r.panelOnTheLeft(), "the left side shows the browser alone");
    QVERIFY(r.tabs->tabButton("program")->isChecked());
    QVERIFY(!r.tabs->tabButton("view")->isChecked());

    r.tabs->tabButton("view")->click();
    QVERIFY(r.view->isVisible());
    QCOMPARE(r.p.ui.current.value_or(""), std::string("io"));
    QVERIFY(r.panelOnTheLeft());
    QCOMPARE(r.p.pane->heading(), ioHeading);

    // Showing the Program panel from anywhere opens the document; any other panel from it returns
    // to the view and takes the left side.
    r.p.ui.show("program");
    QCOMPARE(QString::fromStdString(r.tabs->doc()), QString("program"));
    QVERIFY(r.editor() && r.editor()->isVisible());
    r.p.ui.show("jog");
    QCOMPARE(QString::fromStdString(r.tabs->doc()), QString("view"));
    QVERIFY(r.panelOnTheLeft());
    QCOMPARE(r.p.ui.current.value_or(""), std::string("jog"));

    // Entered with the Program panel as the last one shown on the left: leaving shows the browser.
    r.p.ui.show(std::nullopt);
    r.tabs->showDoc("program");
    r.tabs->showDoc("view");
    QVERIFY(!r.p.ui.current);
    QVERIFY(!r.panelOnTheLeft());
  }

  void theEditorInTheDocumentStillTypesIntoTheProgram() {
    DocsRig r;
    r.tabs->showDoc("program");
    ProgramEditor* editor = r.editor();
    QVERIFY(editor);
    editor->setFocus();
    QTest::keyClicks(editor, "wait 1");
    QCOMPARE(r.p.e.program.text, std::string("wait 1"));
    // The command pane stands beside the editor, not under it.
    QWidget* commands = r.doc->pane()->findChild<QWidget*>("programCommands");
    QVERIFY(commands && commands->isVisible());
    QVERIFY(commands->mapTo(r.doc->pane(), QPoint()).x() > editor->mapTo(r.doc->pane(), QPoint()).x() + editor->width() - 1);
  }

  void hidingTheShownDocumentReturnsToTheViewAndShowingItBringsItBack() {
    DocsRig r;
    std::vector<std::string> shownAgain;
    r.tabs->tabShownAgain = [&shownAgain](const std::string& id) { shownAgain.push_back(id); };
    r.tabs->showDoc("program");
    r.tabs->tabButton("program")->hide();
    QCOMPARE(QString::fromStdString(r.tabs->doc()), QString("view"));
    QVERIFY(r.view->isVisible());
    QVERIFY(shownAgain.empty());
    r.tabs->showDoc("program");
    QCOMPARE(QString::fromStdString(r.tabs->doc()), QString("program"));
    QVERIFY(r.tabs->tabButton("program")->isVisible());
    QCOMPARE(shownAgain, std::vector<std::string>{"program"});
    QVERIFY(r.editor() && r.editor()->isVisible());
    // Hiding a tab that is not shown changes nothing.
    r.tabs->showDoc("view");
    r.tabs->tabButton("program")->hide();
    QCOMPARE(QString::fromStdString(r.tabs->doc()), QString("view"));
  }

  void tabsKeepTheirOrderAndOnlyKnownDocumentsAreAdded() {
    QWidget window;
    auto* view = new QWidget;
    DocTabs tabs(view, &window);
    QVERIFY(tabs.addDoc("signals", new QWidget));
    QVERIFY(tabs.addDoc("program", new QWidget));
    QVERIFY(!tabs.addDoc("program", new QWidget));
    QVERIFY(!tabs.addDoc("editor", new QWidget));
    const auto x = [&tabs](const char* id) { return tabs.tabButton(id)->mapTo(tabs.tabRow(), QPoint()).x(); };
    window.resize(800, 400);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QCOMPARE(tabs.tabButton("view")->text(), QString("View 1"));
    QCOMPARE(tabs.tabButton("program")->text(), QString("Program editor"));
    QVERIFY(x("view") < x("program") && x("program") < x("signals"));
    // An absent document cannot be shown.
    tabs.showDoc("wizard");
    QCOMPARE(QString::fromStdString(tabs.doc()), QString("view"));
  }

  // The view's frames drive the loop; hidden behind another document it draws none, yet a
  // running program must go on.
  void theLoopRunsOnWhileTheViewIsHidden() {
    Engine e;
    ViewWidget view(e);
    QSignalSpy frames(&view, &ViewWidget::framed);
    QHideEvent hide;
    QApplication::sendEvent(&view, &hide);
    QTRY_VERIFY(frames.count() >= 3);
    QShowEvent show;
    QApplication::sendEvent(&view, &show);
    QTest::qWait(100);
    const int shown = int(frames.count());
    QTest::qWait(100);
    QCOMPARE(int(frames.count()), shown);
  }

};

namespace {
const SuiteRegistration<DocTabsTest> registration;
}

}  // namespace vantor::gui

#include "doc_tabs_test.moc"
