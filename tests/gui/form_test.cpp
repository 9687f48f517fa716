// Number boxes as users touch them: Enter then leaving commits once, limits bound what is typed,
// set() leaves a box alone while it is being typed in, a click selects the whole field.
#include <QLineEdit>
#include <QTest>

#include "engine/shell/field_edit.h"
#include "engine/shell/num_box.h"
#include "engine/shell/number_text.h"
#include "engine/shell/vec_box.h"
#include "tests/gui/gui_suite.h"

namespace vantor::gui {

// Types into real widgets with simulated keys, clicks and focus changes, then checks both the
// callbacks and the text left in the field. NumBox has two outputs: the commit callback, which
// gets a finished value, and opts.live, which follows the typing. VecBox puts several number boxes
// behind one callback, and FieldEdit is tested alone for its click behaviour. Widgets made with
// new belong to the host widget, which deletes them at the end of each test.
class FormTest : public QObject {
  Q_OBJECT
private Q_SLOTS:
  // Return commits 2.5. Leaving, coming back and leaving again with the text unchanged must add
  // nothing, or one edit would be reported several times.
  void enterThenLeaveCommitsOnce() {
    QWidget host;
    std::vector<double> commits;
    auto* box = new NumBox(1.0, [&](double v) { commits.push_back(v); }, {}, &host);
    auto* other = new QLineEdit(&host);
    other->move(0, 40);
    host.show();
    QVERIFY(QTest::qWaitForWindowExposed(&host));
    box->edit()->setFocus();
    box->edit()->selectAll();
    QTest::keyClicks(box->edit(), "2.5");
    QTest::keyClick(box->edit(), Qt::Key_Return);
    other->setFocus();
    box->edit()->setFocus();
    other->setFocus();
    QCOMPARE(commits, std::vector<double>{2.5});
    QVERIFY(!box->edit()->hasFocus());
  }

  void typedValuesAreBounded_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<double>("committed");
    QTest::newRow("past the max") << "250" << 90.0;
    QTest::newRow("below the min") << "-7" << -1.0;
    // A comma is read as the decimal separator: "12,5" commits 12.5.
    QTest::newRow("inside") << "12,5" << 12.5;
  }
  void typedValuesAreBounded() {
    QFETCH(QString, typed);
    QFETCH(double, committed);
    QWidget host;
    // Starts empty, so a commit that never comes fails the comparison instead of passing as some
    // number.
    std::optional<double> got;
    NumOpts opts;
    opts.min = -1;
    opts.max = 90;
    opts.dp = 1;
    auto* box = new NumBox(0, [&](double v) { got = v; }, opts, &host);
    host.show();
    box->edit()->setFocus();
    box->edit()->selectAll();
    QTest::keyClicks(box->edit(), typed);
    QTest::keyClick(box->edit(), Qt::Key_Return);
    QCOMPARE(got, std::optional<double>(committed));
    // The field shows the bounded value, not the typed text: after "250" it holds 90 with one
    // decimal.
    QCOMPARE(box->edit()->text(), QString::fromStdString(shownNumber(committed, 1)));
  }

  // Text that can't be read calls no callback, and the field goes back to 3, shown with the
  // default three decimals.
  void notANumberKeepsThePreviousValue() {
    QWidget host;
    int commits = 0;
    auto* box = new NumBox(3, [&](double) { ++commits; }, {}, &host);
    host.show();
    box->edit()->setFocus();
    box->edit()->selectAll();
    QTest::keyClicks(box->edit(), "abc");
    QTest::keyClick(box->edit(), Qt::Key_Return);
    QCOMPARE(commits, 0);
    QCOMPARE(box->edit()->text(), QString("3.000"));
  }

  void setWaitsWhileTheUserTypes() {
    QWidget host;
    auto* box = new NumBox(1, nullptr, {}, &host);
    host.show();
    host.activateWindow();
    // Qt gives keyboard focus only within an active window, and set() behaves differently while
    // the box has focus.
    QVERIFY(QTest::qWaitForWindowActive(&host));
    box->edit()->setFocus();
    QTest::keyClicks(box->edit(), "9");
    box->set(5);
    // The field wasn't selected before typing, so only the end of the text is checked: the 9 is
    // still there and the 5 was not written over it.
    QVERIFY(box->edit()->text().endsWith("9"));
    box->edit()->clearFocus();
    // With the focus gone, the same call now takes effect.
    box->set(5);
    QCOMPARE(box->edit()->text(), QString("5.000"));
  }

  void liveFollowsTypingAndEndsWithNothing() {
    QWidget host;
    std::vector<std::optional<double>> seen;
    NumOpts opts;
    opts.live = [&](std::optional<double> v) { seen.push_back(v); };
    auto* box = new NumBox(1, nullptr, opts, &host);
    auto* other = new QLineEdit(&host);
    host.show();
    QVERIFY(QTest::qWaitForWindowExposed(&host));
    box->edit()->setFocus();
    box->edit()->selectAll();
    QTest::keyClicks(box->edit(), "4");
    other->setFocus();
    // The current value 1.0 is reported before any key is pressed, then 4.0 for the key, then
    // nullopt on leaving, which tells the listener that editing is over.
    QCOMPARE(seen, (std::vector<std::optional<double>>{1.0, 4.0, std::nullopt}));
  }

  void clickSelectsTheWholeField() {
    QWidget host;
    auto* edit = new FieldEdit("123.456", &host);
    auto* other = new QLineEdit(&host);
    other->move(0, 40);
    host.show();
    host.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&host));
    // Focus starts elsewhere, so the first click is the one that enters the field and selects it
    // all.
    other->setFocus();
    QTest::mouseClick(edit, Qt::LeftButton, {}, QPoint(4, edit->height() / 2));
    QCOMPARE(edit->selectedText(), QString("123.456"));
    QTest::mouseClick(edit, Qt::LeftButton, {}, QPoint(4, edit->height() / 2));
    QVERIFY(edit->selectedText().isEmpty());  // a second click places the cursor
  }

  void vecReportsAllValuesAndTheIndex() {
    QWidget host;
    std::vector<double> all;
    // 99 is no valid index for three boxes, so a callback that never runs can't pass the check.
    std::size_t index = 99;
    auto* vec = new VecBox({1, 2, 3}, [&](std::vector<double> v, std::size_t i) { all = v, index = i; }, {}, &host);
    host.show();
    vec->box(1)->edit()->setFocus();
    vec->box(1)->edit()->selectAll();
    QTest::keyClicks(vec->box(1)->edit(), "7");
    QTest::keyClick(vec->box(1)->edit(), Qt::Key_Return);
    // The callback gets the whole vector with the edit in place, and the zero-based index of the
    // box that changed.
    QCOMPARE(all, (std::vector<double>{1, 7, 3}));
    QCOMPARE(index, std::size_t(1));
  }
};

static SuiteRegistration<FormTest> registration;

}  // namespace vantor::gui

#include "form_test.moc"
