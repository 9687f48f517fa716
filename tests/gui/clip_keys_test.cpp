// Copy and paste from the keyboard and the tree's menu: Ctrl+C / Ctrl+V on a picked row, the keys
// left to a focused text field, with Shift, with no station open, and "Nothing copied yet".
#include <QLineEdit>
#include <QTest>

#include "engine/app/engine.h"
#include "engine/station/ui/browser_view.h"
#include "engine/station/ui/clip_keys.h"
#include "tests/gui/gui_suite.h"
#include "tests/gui/operator_fixture.h"

namespace vantor::gui {

namespace {

// A tree with target P1 picked and holding the focus, plus a text field to move the focus to, so
// key presses can be tried in both places.
struct ClipFixture : OperatorFixture {
  BrowserView* view = new BrowserView(e, icons);
  QLineEdit* field = new QLineEdit(&window);
  ClipFixture() {
    new ClipKeys(e, nullptr, &window);
    // A hidden field could not take the focus.
    field->show();  // made after the window was shown
    pane->setTree(view);
    e.station.adopt("Cell");
    e.program.teach(*e.ctl.rb, "P1");
    e.browser.setTab(Browser::pathsTab);
    // P1 must be taught before this, as the pick refers to its key.
    e.browser.pickKey("tgt:P1");
    view->sync();
    window.activateWindow();
    // Only a warning: without an active window there may be no focus widget, and keys() then falls
    // back to the tree's rows.
    if (!QTest::qWaitForWindowActive(&window)) qWarning("the window did not become active");
    view->rows()->setFocus();
  }
  std::vector<std::string> targets() const {
    std::vector<std::string> out;
    for (const Target& t : e.program.targets) out.push_back(t.name);
    return out;
  }
  // Sends the key to whichever widget has the focus, as a real keyboard would, so moving the focus
  // is enough to change who gets it.
  void keys(Qt::Key key, Qt::KeyboardModifiers mods = Qt::ControlModifier) {
    QWidget* to = QApplication::focusWidget() ? QApplication::focusWidget() : view->rows();
    QTest::keyClick(to, key, mods);
  }
  std::string toast() const { return e.toast.items().empty() ? "" : e.toast.items().back().text; }
};

}  // namespace

class ClipKeysTest : public QObject {
  Q_OBJECT
private Q_SLOTS:
  void ctrlCAndCtrlVCopyAndPasteThePickedRow() {
    ClipFixture t;
    // Pasting comes first, while nothing has been copied.
    t.keys(Qt::Key_V);
    QCOMPARE(QString::fromStdString(t.toast()), QString("Nothing copied yet"));
    t.keys(Qt::Key_C);
    QCOMPARE(QString::fromStdString(t.toast()), QString("Copied 1 target"));
    t.keys(Qt::Key_V);
    t.keys(Qt::Key_V);
    // One copy serves both pastes, and each new target takes the next free suffix.
    QCOMPARE(t.targets(), (std::vector<std::string>{"P1", "P1_2", "P1_3"}));
  }

  void theKeysAreLeftAloneWhereTheyBelongToSomethingElse() {
    ClipFixture t;
    t.keys(Qt::Key_C);
    // Without copied data the pastes below would add nothing anyway, and the unchanged count would
    // prove nothing.
    QVERIFY(t.e.clip.data.has_value());
    t.keys(Qt::Key_V, Qt::ControlModifier | Qt::ShiftModifier);
    t.keys(Qt::Key_V, Qt::ControlModifier | Qt::AltModifier);
    QCOMPARE(t.targets().size(), size_t(1));
    t.field->setFocus();
    QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(t.field));
    t.keys(Qt::Key_V);
    QCOMPARE(t.targets().size(), size_t(1));
    // With the focus back on the tree, the closed station is the only thing left that can stop the
    // paste.
    t.view->rows()->setFocus();
    t.e.station.open = false;
    t.keys(Qt::Key_V);
    QCOMPARE(t.targets().size(), size_t(1));
    t.e.station.open = true;
    // The same key now works, which shows that the copied data survived the refused attempts.
    t.keys(Qt::Key_V);
    QCOMPARE(t.targets().size(), size_t(2));
  }

  void theTreesMenuEndsWithCopyAndPasteAndTheirKeys() {
    ClipFixture t;
    std::vector<MenuItem> menu = t.view->menuFor("tgt:P1");
    // Guards the size() - 2 index below, which would wrap round on a shorter list.
    QVERIFY(menu.size() >= 2);
    QCOMPARE(QString::fromStdString(menu.back().label), QString("Copy"));
    QCOMPARE(QString::fromStdString(menu.back().key), QString("Ctrl+C"));
    QVERIFY(menu[menu.size() - 2].separator);
    // Running Copy fills the clipboard, so the menu fetched next for main's row can end with
    // "Paste target".
    menu.back().run();
    menu = t.view->menuFor("proc:");
    QCOMPARE(QString::fromStdString(menu.back().label), QString("Paste target"));
    QCOMPARE(QString::fromStdString(menu.back().key), QString("Ctrl+V"));
    QVERIFY(menu[menu.size() - 2].separator);
  }
};

static SuiteRegistration<ClipKeysTest> registration;

}  // namespace vantor::gui

#include "clip_keys_test.moc"
