// The Work objects panel as a user works it: making one, renaming it (and where it is used),
// attaching it to an object, the tool orientation, making one from three points with the
// frame's error shown and Create enabled only for a valid frame, and deleting one with targets.
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include "engine/core/scripted_dialogs.h"
#include "engine/motion/ui/wobj_panel.h"
#include "engine/motion/ui/wobj_panel_text.h"
#include "engine/scene/scene_objects.h"
#include "tests/gui/gui_suite.h"
#include "tests/gui/operator_fixture.h"

namespace vantor::gui {

namespace {

// The base class is constructed before the members, so e and ui are ready when panel takes them.
struct WobjFixture : OperatorFixture {
  WobjPanel panel{e, ui};
  WobjFixture() {
    // The panel has to be registered before show() can bring it up by its id.
    ui.registerPanel(panel.record());
    ui.show("wobjs");
  }
};

}  // namespace

class WobjPanelTest : public QObject {
  Q_OBJECT
private Q_SLOTS:
  void makeRenameAttachAndTurnTheTool() {
    WobjFixture p;
    QVERIFY(p.shows(NO_WOBJS));
    p.button("At the origin")->click();
    QCOMPARE(p.e.frames.user.size(), std::size_t(1));
    auto* name = p.pane->findChild<QLineEdit*>("wobjName");
    QVERIFY(name);
    QCOMPARE(name->text(), QString("wobj1"));

    // The program names the work object, so the rename can be seen to rewrite its uses and leave
    // the rest of the line alone.
    p.e.program.text = "movel P1 speed=200 fine wobj=wobj1";
    name->setText("table");
    // setText() does not emit editingFinished, which Qt sends when a user presses Return or leaves
    // the field, so the test emits it.
    Q_EMIT name->editingFinished();
    QCOMPARE(QString::fromStdString(p.e.frames.user[0].name), QString("table"));
    QCOMPARE(QString::fromStdString(p.e.program.text), QString("movel P1 speed=200 fine wobj=table"));
    // Looked up again, so the test does not rely on the old field surviving the rename.
    name = p.pane->findChild<QLineEdit*>("wobjName");
    // The only user object is called "table" by now, yet "wobj0" is refused as not unique. A
    // refused name puts the old text back in the field and tells the user why in a toast.
    name->setText("wobj0");
    Q_EMIT name->editingFinished();
    QCOMPARE(name->text(), QString("table"));
    QCOMPARE(QString::fromStdString(p.e.toast.items().back().text), QString("Use a unique name without spaces"));

    AddOptions at;
    at.name = "crate";
    at.xyz = V3{0.5, 0, 0.1};
    p.e.sceneObjs.add("box", at);
    p.choose(p.choice(NOT_ATTACHED), "crate");
    // Attaching is checked in the data first: the frame must now resolve to a scene object. The
    // texts that name the crate come after that.
    QVERIFY(p.e.frames.objOf(p.e.frames.user[0]));
    QVERIFY(p.shows(QString::fromStdString(followsHint("crate"))));
    QVERIFY(p.shows("Offset from crate"));

    // Setting the tool orientation here must switch the mode to custom and also fill in toolRpy,
    // which the rotation fields then have something to show for.
    p.choose(p.choice("Set here"), "Set here");
    QCOMPARE(p.e.frames.user[0].tool, WobjTool::custom);
    QVERIFY(p.e.frames.user[0].toolRpy);
    QVERIFY(p.shows("Tool rotation in the world"));
    QVERIFY(p.shows("Turn with it about Z"));
  }

  void threePointsMakeAWorkObjectOnceTheyMakeAFrame() {
    WobjFixture p;
    p.button("From 3 points")->click();
    QVERIFY(p.shows("New work object from 3 points"));
    QVERIFY(p.button("Picking\u2026"));
    QPushButton* create = p.pane->findChild<QPushButton*>("wobj3Apply");
    QVERIFY(create && !create->isEnabled());
    // The points go straight into the engine instead of being clicked in the view, and the panel
    // has to follow. All three lie on the x axis: the steps from the first point are (0.1, 0, 0)
    // and (0.2, 0, 0), whose cross product is zero, so they span no plane.
    p.e.wobj3.set(0, {0.3, 0, 0});
    p.e.wobj3.set(1, {0.4, 0, 0});
    p.e.wobj3.set(2, {0.5, 0, 0});
    auto* error = p.pane->findChild<QLabel*>("wobj3Error");
    QVERIFY(error);
    QCOMPARE(error->text(), QString("The three points are in a line, so the plane is undefined."));
    QVERIFY(!p.pane->findChild<QPushButton*>("wobj3Apply")->isEnabled());
    // Moving the third point 0.1 along y makes the steps (0.1, 0, 0) and (0, 0.1, 0). Their cross
    // product is (0, 0, 0.01), so the plane is defined and the error must give way to an enabled
    // button.
    p.e.wobj3.set(2, {0.3, 0.1, 0});
    // Fetched anew after the points changed, as the panel may have made its widgets again.
    create = p.pane->findChild<QPushButton*>("wobj3Apply");
    QVERIFY(create->isEnabled());
    create->click();
    QCOMPARE(p.e.frames.user.size(), std::size_t(1));
    // The new work object also becomes the one in the program's template, without a further choice
    // by the user.
    QCOMPARE(QString::fromStdString(p.e.program.tpl.wobj), QString("wobj1"));
    QCOMPARE(p.pane->findChild<QLineEdit*>("wobjName")->text(), QString("wobj1"));
    QVERIFY(p.button("Redefine from 3 points"));
  }

  void deletingOneWithTargetsAsksFirst() {
    WobjFixture p;
    p.button("At the origin")->click();
    p.e.program.teach(*p.e.ctl.rb, "P1", std::string("wobj1"));
    // The target was taught directly on the program, so the panel is drawn again before its count
    // is read.
    p.ui.renderPanel();
    QVERIFY(p.shows("1 target"));
    // A cast to a reference throws std::bad_cast if the fixture uses another kind of dialogs, so a
    // wrong setup fails here at once.
    auto& dialogs = dynamic_cast<ScriptedDialogs&>(p.e.dialogs);
    // The answer is scripted before the click, because the question is asked and answered while
    // the click is being handled.
    dialogs.scriptConfirm(false);
    QToolButton* trash = nullptr;
    // The button is told apart by its tooltip. With a single work object there is one to find.
    for (QToolButton* b : p.pane->findChildren<QToolButton*>())
      if (b->toolTip() == "Delete this work object") trash = b;
    QVERIFY(trash);
    trash->click();
    // Declining must leave the work object in place; the same click after a yes then removes it
    // and brings back the panel's empty text.
    QCOMPARE(p.e.frames.user.size(), std::size_t(1));
    QCOMPARE(QString::fromStdString(dialogs.questions().back().title), QString("Delete work object"));
    dialogs.scriptConfirm(true);
    // Searched for again, since the first click may have led to new buttons in the pane.
    for (QToolButton* b : p.pane->findChildren<QToolButton*>())
      if (b->toolTip() == "Delete this work object") trash = b;
    trash->click();
    QVERIFY(p.e.frames.user.empty());
    QVERIFY(p.shows(NO_WOBJS));
  }
};

namespace {
const SuiteRegistration<WobjPanelTest> registration;
}

}  // namespace vantor::gui

#include "wobj_panel_test.moc"
