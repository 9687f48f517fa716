// The dialog as the user meets it: askName's rules, Enter and Esc, focus going back, and the close
// flow of a window whose station has unsaved changes.
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QTest>

#include "engine/app/engine.h"
#include "engine/core/close_flow.h"
#include "engine/core/queue_executor.h"
#include "engine/shell/field_edit.h"
#include "engine/shell/icon_set.h"
#include "engine/shell/modal.h"
#include "host/host_runner.h"
#include "host/window_commands.h"
#include "tests/gui/gui_suite.h"

namespace vantor::gui {

namespace {

// Drives a real Modal in a shown window with simulated keys and clicks, then checks the answer its
// callback delivers. Each test builds its own Dialog, opens one question at a time and records the
// reply in captured locals, while refusals are read from the engine's toast list. The close test
// adds a command table, a host runner and a queue executor, so one close request travels from
// window state to dialog and back to an exit code. There the queue has to be drained by hand
// before the dialog or the exit can be checked.
struct Dialog {
  Engine e;
  IconSet icons{IconSet::defaultDir()};
  QWidget window;
  Modal* modal;
  // The modal is created last, once the window, toast and icons it receives exist. Members are
  // destroyed in reverse order, so the window goes before the engine and the icons.
  Dialog() : modal(new Modal(&window, e.toast, icons)) {
    window.resize(800, 600);
    window.show();
    window.activateWindow();
    if (!QTest::qWaitForWindowActive(&window)) qWarning("the test window did not become active");
  }
  // Looked up afresh on each call, so no pointer to an earlier card is kept. It is null without a
  // card or line edit, and type() does not check for that.
  QLineEdit* field() const { return modal->card() ? modal->card()->findChild<QLineEdit*>() : nullptr; }
  void type(const QString& text) {
    // Selecting first makes the typed keys replace the present text instead of adding to it.
    field()->selectAll();
    QTest::keyClicks(field(), text);
    QTest::keyClick(field(), Qt::Key_Return);
    QCoreApplication::processEvents();
  }
};

}  // namespace

class ModalTest : public QObject {
  Q_OBJECT
private Q_SLOTS:
  void askNameRules_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("isNew");
    QTest::addColumn<QString>("answer");  // "<null>" for no answer
    QTest::newRow("unchanged") << "Target_1" << false << "<null>";
    QTest::newRow("unchanged but new") << "Target_1" << true << "Target_1";
    QTest::newRow("trimmed") << "  Pick  " << false << "Pick";
    QTest::newRow("blank") << "   " << false << "<null>";
  }
  void askNameRules() {
    QFETCH(QString, typed);
    QFETCH(bool, isNew);
    QFETCH(QString, answer);
    Dialog d;
    // The outer optional tells whether the callback ran, the inner one what it answered. A dialog
    // that never replies thus differs from one that replies with no name.
    std::optional<std::optional<std::string>> got;
    d.modal->askName("Rename target", "Target_1", "Rename", nullptr, isNew, [&](std::optional<std::string> n) { got = n; });
    QVERIFY(d.field());
    QCOMPARE(d.field()->selectedText(), QString("Target_1"));  // the proposal is selected
    d.type(typed);
    QVERIFY(got.has_value());
    QCOMPARE(got->has_value() ? QString::fromStdString(**got) : QString("<null>"), answer);
  }

  void refusedNameWarnsAndAsksAgainWithWhatWasTyped() {
    Dialog d;
    std::optional<std::string> got;
    auto check = [](const std::string& n) -> std::optional<std::string> {
      if (n == "Home") return "A target named \"Home\" already exists.";
      return std::nullopt;
    };
    d.modal->askName("New target", "Target_2", "Add", check, true, [&](std::optional<std::string> n) { got = n; });
    d.type("Home");
    QVERIFY(!got);
    // An empty got could also mean a cancel, so the open dialog is what proves the name was
    // refused.
    QVERIFY(d.modal->isOpen());
    QCOMPARE(d.field()->text(), QString("Home"));
    QCOMPARE(d.e.toast.items().back().text, std::string("A target named \"Home\" already exists."));
    QCOMPARE(d.e.toast.items().back().kind, std::string("warn"));
    d.type("Place");
    QCOMPARE(got, std::optional<std::string>("Place"));
  }

  // Only a finite number within the limits is taken; anything else warns and the dialog stays.
  // Typing previews the valid values, and a cancel withdraws the preview.
  void askNumberTakesOnlyANumberWithinTheLimits() {
    Dialog d;
    std::optional<std::optional<double>> got;
    std::vector<std::optional<double>> previews;
    // With dp = 0 the proposal reads "100", yet the answer 333.6 below keeps its fraction: dp does
    // not round what was typed.
    NumberRequest q{.title = "Speed", .message = "TCP speed in mm/s", .value = 100, .min = 1, .max = 10000, .dp = 0};
    q.live = [&](std::optional<double> v) { previews.push_back(v); };
    d.modal->askNumber(q, [&](std::optional<double> v) { got = v; });
    QCOMPARE(d.field()->selectedText(), QString("100"));
    QVERIFY(d.modal->card()->findChild<QLabel*>() != nullptr);
    // 0 and 10001 lie just outside the limits and "fast" is no number. "nan" needs its own case
    // because comparisons with NaN are false, so a plain below-min or above-max test would let it
    // through.
    for (const char* refused : {"0", "10001", "fast", "nan"}) {
      d.type(refused);
      QVERIFY2(d.modal->isOpen(), refused);
      QVERIFY(!got);
      QCOMPARE(d.e.toast.items().back().text, std::string("Type a number from 1 to 10000"));
      QCOMPARE(d.e.toast.items().back().kind, std::string("warn"));
    }
    d.type("333.6");
    QTRY_VERIFY(got.has_value());
    QCOMPARE(*got, std::optional<double>(333.6));
    QVERIFY(!d.modal->isOpen());
    QVERIFY(!previews.empty());
    QCOMPARE(previews.back(), std::optional<double>(333.6));
    // Keys arrive one by one, so 10001 passes through 1, 10, 100 and 1000 on the way. Those may be
    // previewed, 0 and 10001 may not, and no empty preview may come before a cancel.
    for (const std::optional<double>& v : previews) QVERIFY(v && *v >= 1 && *v <= 10000);

    got.reset();
    previews.clear();
    d.modal->askNumber(q, [&](std::optional<double> v) { got = v; });
    // type() would end with Return and accept the value, so the keys are sent directly and Esc
    // follows.
    d.field()->selectAll();
    QTest::keyClicks(d.field(), "250");
    QTest::keyClick(d.field(), Qt::Key_Escape);
    QTRY_VERIFY(got.has_value());
    QCOMPARE(*got, std::optional<double>());
    QCOMPARE(previews.back(), std::optional<double>());
  }

  void confirmAnswersByEnterEscBackdropAndClose() {
    Dialog d;
    auto* before = new QLineEdit(&d.window);
    before->show();
    before->setFocus();
    std::vector<bool> answers;
    auto ask = [&] { d.modal->confirm("Delete?", "Delete \"Box\"?", "Delete", true, [&](bool a) { answers.push_back(a); }); };
    ask();
    QCOMPARE(d.modal->button("Delete")->property("cls").toString(), QString("danger"));
    QVERIFY(d.modal->button("Delete")->hasFocus());
    // Sent to whichever widget has the focus, not to a named button, so the test also depends on
    // the dialog having taken the keyboard.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QTRY_COMPARE(answers.size(), std::size_t(1));
    QVERIFY(before->hasFocus());  // focus went back
    ask();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    QTRY_COMPARE(answers.size(), std::size_t(2));
    ask();
    // A point near the modal's own corner, away from the card, counts as a click on the backdrop.
    QTest::mouseClick(d.modal, Qt::LeftButton, {}, QPoint(5, 5));
    QTRY_COMPARE(answers.size(), std::size_t(3));
    ask();
    QTest::mouseClick(d.modal->closeButton(), Qt::LeftButton);
    QTRY_COMPARE(answers.size(), std::size_t(4));
    QCOMPARE(answers, (std::vector<bool>{true, false, false, false}));
    QVERIFY(!d.modal->isOpen());
  }

  // The window, the host's close guard and the engine's "Save changes?" together.
  void closeWhileDirty_data() {
    QTest::addColumn<QString>("press");      // the button pressed in "Save changes?"
    QTest::addColumn<bool>("saveWorks");
    QTest::addColumn<bool>("quits");
    QTest::newRow("cancel") << "Cancel" << true << false;
    QTest::newRow("don't save") << "Don't save" << true << true;
    QTest::newRow("save") << "Save" << true << true;
    QTest::newRow("save fails") << "Save" << false << false;
  }
  void closeWhileDirty() {
    QFETCH(QString, press);
    QFETCH(bool, saveWorks);
    QFETCH(bool, quits);
    Dialog d;
    QueueExecutor executor;
    WindowState state;
    std::vector<int> exits;
    // Records the exit code instead of ending the test process.
    state.exit = [&](int code) { exits.push_back(code); };
    CommandTable table;
    addWindowCommands(table, state);
    HostRunner host(table, executor);
    bool dirty = true;
    installCloseFlow(*d.modal, host, [&] {
      return CloseGuard{[&] { return dirty; }, [] { return std::string("Cell A"); },
                        [&](std::function<void()> done) {
                          // done() is called whether or not the save worked; the dirty flag alone
                          // tells the close flow the outcome.
                          if (saveWorks) dirty = false;
                          done();
                        }};
    });
    // closeRequest reads the window state's flag, while the guard reads the local dirty. Both have
    // to start true for the question to appear.
    host.call("set_dirty", {{"dirty", true}}, nullptr);
    auto tryClose = [&] { return closeRequest(state, [&](const char* ev) { host.send(ev); }); };

    QVERIFY(!tryClose());  // held
    executor.drain();
    QVERIFY(d.modal->isOpen());
    QVERIFY(d.modal->button("Save"));
    QCOMPARE(d.modal->card()->findChildren<QLabel*>().last()->text(), QString("\"Cell A\" has unsaved changes."));
    d.modal->button(press)->click();
    QCoreApplication::processEvents();
    // The click is handled first, then the queue is drained, so that host work it caused has run
    // before the exits are compared.
    executor.drain();
    QCOMPARE(exits, quits ? std::vector<int>{0} : std::vector<int>{});
    // After "Don't save" the local dirty is still true, yet the window state's flag has to be
    // cleared for the quit.
    QCOMPARE(state.dirty.load(), !quits);
    if (!quits) {
      host.call("set_dirty", {{"dirty", false}}, nullptr);
      QVERIFY(tryClose());  // a clean station closes at once
    }
  }
};

static SuiteRegistration<ModalTest> registration;

}  // namespace vantor::gui

#include "modal_test.moc"
