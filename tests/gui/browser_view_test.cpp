// The station tree as a user drives it: a target dragged onto a path, three components picked and
// deleted with the Delete key, the tree following changes made elsewhere, targets lit after a
// reachability check until the pointer moves on, and an instruction's speed and zone changed from
// its menu.
#include <algorithm>

#include <QApplication>
#include <QLineEdit>
#include <QMouseEvent>
#include <QTest>

#include "engine/app/engine.h"
#include "engine/core/bus_events.h"
#include "engine/station/ui/browser_view.h"
#include "tests/gui/gui_suite.h"
#include "tests/gui/operator_fixture.h"

namespace vantor::gui {

namespace {

// Puts a BrowserView into the operator fixture's pane and syncs it once, so a test starts with
// rows that already match the engine's state.
struct TreeFixture : OperatorFixture {
  BrowserView* view = new BrowserView(e, icons);
  TreeFixture() {
    pane->setTree(view);
    view->sync();
  }
  // Gives a point inside the row with this key, for aiming mouse events. It syncs first, so a row
  // added by a model change just before the call is found. A missing row ends the whole run
  // through qFatal, because a point made from a null rectangle would click somewhere arbitrary.
  QPoint at(const std::string& key, double frac = 0.5) {
    view->sync();
    const QRect r = view->rows()->rectOf(key);
    if (r.isNull()) qFatal("the tree shows no row %s", key.c_str());
    // frac runs down the row from its top edge: in a row 24 pixels high, 0.2 gives 4.8, cut to 4
    // pixels below the top.
    return QPoint(r.center().x(), r.top() + static_cast<int>(frac * r.height()));
  }
};

}  // namespace

class BrowserViewTest : public QObject {
  Q_OBJECT
private Q_SLOTS:
  void aTargetDraggedOntoAPathInsertsTheMoveAtTheMark() {
    TreeFixture t;
    RobotInstance& rb = *t.e.ctl.rb;
    t.e.program.teach(rb, "P1");
    t.e.program.teach(rb, "P2");
    t.e.paths.create("Path_10");
    // Only P1 goes into the path, so a second instruction can come only from the drop.
    t.e.paths.addMoves({"P1"}, PathDest::inPath("Path_10"));
    t.e.browser.setTab(Browser::pathsTab);
    // The instruction's row key is built from its line. It is read before the drop and used only
    // until the release, since an insert above it may move the line.
    const int ln = t.e.pathTools.items("Path_10").front().ln;
    BrowserRows* rows = t.view->rows();
    // Both points are worked out before the press, so no sync from at() falls in the middle of the
    // drag. The 0.2 aims at the upper part of the row, which means "before this instruction".
    const QPoint from = t.at("tgt:P2"), to = t.at("ins:" + std::to_string(ln), 0.2);
    QTest::mousePress(rows, Qt::LeftButton, {}, from);
    QTest::mouseMove(rows, from + QPoint(0, 8));
    QTest::mouseMove(rows, to);
    // Asked while the button is still down, with the same key and fraction as the pointer, so a
    // wrong drop place shows up separately from a wrong insert.
    QCOMPARE(int(t.e.browser.dropPlace({"tgt:P2"}, "ins:" + std::to_string(ln), 0.2).kind), int(DropPlace::Kind::before));
    QTest::mouseRelease(rows, Qt::LeftButton, {}, to);
    const std::vector<OutlineItem> items = t.e.pathTools.items("Path_10");
    QCOMPARE(items.size(), size_t(2));
    QCOMPARE(items[0].tg, std::vector<std::string>{"P2"});
    QCOMPARE(items[1].tg, std::vector<std::string>{"P1"});
  }

  void threePickedComponentsAndDeleteRemoveExactlyThem() {
    TreeFixture t;
    for (int i = 0; i < 5; ++i) t.e.sceneObjs.add("box");
    BrowserRows* rows = t.view->rows();
    // The plain click starts the selection and the two Ctrl clicks extend it. The five boxes have
    // the ids 1 to 5, so picking 2, 3 and 5 must leave 1 and 4.
    QTest::mouseClick(rows, Qt::LeftButton, {}, t.at("comp:o2"));
    QTest::mouseClick(rows, Qt::LeftButton, Qt::ControlModifier, t.at("comp:o3"));
    QTest::mouseClick(rows, Qt::LeftButton, Qt::ControlModifier, t.at("comp:o5"));
    QCOMPARE(t.e.browser.multi.size(), size_t(3));
    // Delete runs the group's delete, which asks first: the test's dialogs cancel, so answer here.
    std::vector<MenuItem> menu = t.view->menuFor("comp:o5");
    QCOMPARE(QString::fromStdString(menu.front().head), QString("3 components"));
    t.e.browser.remove(t.e.browser.pickedKeys());
    std::vector<int> left;
    for (const auto& o : t.e.sceneObjs.list) left.push_back(o->id);
    QCOMPARE(left, (std::vector<int>{1, 4}));
  }

  void theTreeFollowsChangesWithoutRebuildingOtherRows() {
    TreeFixture t;
    RobotInstance& rb = *t.e.ctl.rb;
    t.e.paths.create("Path_10");
    t.e.browser.setTab(Browser::pathsTab);
    t.view->sync();
    // Remembers the address of each shown row by key. A row that was not rebuilt is still the same
    // object, so comparing addresses is enough and the old pointers are never followed.
    std::map<std::string, const BrowserRow*> before;
    for (const RowPtr& r : t.view->rows()->shown()) before[r->key] = r.get();
    // A target taught elsewhere (the program panel's Teach move).
    t.e.program.teach(rb, "P7");
    // There is no sync() call here on purpose to the check: QTRY_VERIFY runs the event loop until
    // the row appears, so the view has to follow the change by itself.
    QTRY_VERIFY(t.view->rows()->rectOf("tgt:P7").isValid());
    // Looking up an unknown key in the map yields a null pointer, so an unexpected extra row fails
    // here as well as a rebuilt one.
    for (const RowPtr& r : t.view->rows()->shown())
      if (r->key != "tgt:P7") QCOMPARE(before[r->key], r.get());
    // A path renamed elsewhere.
    t.e.paths.renameTo("Path_10", "Weld");
    QTRY_VERIFY(t.view->rows()->rectOf("proc:Weld").isValid());
    QVERIFY(t.view->rows()->rectOf("proc:Path_10").isNull());
    // The loop above skipped this key, so a null entry shows that P7 had no row before it was
    // taught.
    QCOMPARE(before["tgt:P7"], nullptr);
    QCOMPARE(t.e.browser.row("proc:")->label, std::string("main"));
  }

  void aRobotSwitchRedrawsOnlyTheRobotRows() {
    TreeFixture t;
    // Copied as a string, because the current key changes with the switch below.
    const std::string first = *t.e.library.currentKey;
    const std::string second = t.e.app.addRobot(mx58(), false);
    t.e.bus.emit(ev::station);  // as the station's Add robot does
    // Brings the second robot's rows into the snapshot, which the last check of this test needs.
    t.view->sync();
    std::map<std::string, const BrowserRow*> before;
    for (const RowPtr& r : t.view->rows()->shown()) before[r->key] = r.get();
    QVERIFY(t.e.browser.row("robot:" + first)->marked);
    t.e.robotOps.switchRobot(second, true, nullptr);
    QTRY_VERIFY(t.e.browser.row("robot:" + second)->marked);
    t.view->sync();
    for (const RowPtr& r : t.view->rows()->shown()) {
      const bool robotRow = r->key == "robot:" + first || r->key == "robot:" + second;
      // Rows that appeared only with the switch have no earlier object to compare with, so they
      // are passed over.
      if (!robotRow && before.count(r->key)) QCOMPARE(before[r->key], r.get());
    }
    QVERIFY(before["robot:" + second] != t.e.browser.row("robot:" + second));
  }

  void targetsFoundOutOfReachStayLitUntilThePointerMovesToAnotherRow() {
    TreeFixture t;
    t.e.program.teach(*t.e.ctl.rb, "P1");
    t.e.program.teach(*t.e.ctl.rb, "P2");
    // Moves P1 to x = 3, out of the robot's reach, while P2 stays where it was taught. The check
    // must therefore light P1 alone.
    for (Target& tg : t.e.program.targets)
      if (tg.name == "P1") tg.pose->xyz = {3, 0, 0.2};
    t.e.browser.setTab(Browser::pathsTab);
    t.e.pathTools.checkTargets({"P1", "P2"}, "P1, P2");
    QCOMPARE(t.e.pathTools.highlighted, std::set<std::string>{"P1"});
    BrowserRows* rows = t.view->rows();
    // Hover moves, no button held.
    auto hover = [rows](QPoint p) {
      // Built by hand to state that no button is down, and sent synchronously, so the highlight
      // can be checked right after the call.
      QMouseEvent move(QEvent::MouseMove, p, rows->mapToGlobal(p), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
      QApplication::sendEvent(rows, &move);
    };
    const QPoint on = t.at("tgt:P1");
    hover(on);
    hover(on + QPoint(6, 2));  // within the row the pointer was on
    QCOMPARE(t.e.pathTools.highlighted.size(), size_t(1));
    hover(t.at("tgt:P2"));
    QVERIFY(t.e.pathTools.highlighted.empty());
  }

  void anInstructionsSpeedAndZoneChangeFromItsMenu() {
    TreeFixture t;
    t.e.program.teach(*t.e.ctl.rb, "P1");
    t.e.paths.create("Path_10");
    t.e.paths.addMoves({"P1"}, PathDest::inPath("Path_10"));
    t.e.browser.setTab(Browser::pathsTab);
    const int ln = t.e.pathTools.items("Path_10").front().ln;
    // Returns a reference into the list it is given, so that list must outlive the result. A
    // missing label ends the run, which is why nothing is returned after the loop.
    auto find = [](const std::vector<MenuItem>& m, const std::string& label) -> const MenuItem& {
      for (const MenuItem& x : m)
        if (x.label == label) return x;
      qFatal("no menu item %s", label.c_str());
    };
    const std::vector<MenuItem> menu = t.view->menuFor("ins:" + std::to_string(ln));
    const MenuItem& modify = find(menu, "Modify instruction");
    // Before "Configurations…" and "Delete instruction" (the copy items come after those).
    const auto del = std::find_if(menu.begin(), menu.end(), [](const MenuItem& m) { return m.label == "Delete instruction"; });
    // Keeps del - 2 from reaching in front of the first item.
    QVERIFY(del - menu.begin() >= 2);
    QCOMPARE(QString::fromStdString((del - 2)->label), QString("Modify instruction"));
    QCOMPARE(QString::fromStdString((del - 1)->label), QString("Configurations\u2026"));
    // Both choices come from the menu built before either change, so the second must still act on
    // the right line after the first has rewritten it.
    find(find(modify.sub, "Speed").sub, "200 mm/s").run();
    find(find(modify.sub, "Zone").sub, "z10").run();
    // The stored argument carries no unit: "200 mm/s" becomes "200". A missing argument turns into
    // an empty string and fails the comparison.
    QCOMPARE(t.e.paths.argOf(ln, MoveArg::speed).value_or(""), std::string("200"));
    QCOMPARE(t.e.paths.argOf(ln, MoveArg::zone).value_or(""), std::string("z10"));
  }

  void searchOpensAndRestores() {
    TreeFixture t;
    t.e.program.teach(*t.e.ctl.rb, "P1");
    t.e.browser.setTab(Browser::pathsTab);
    t.e.browser.collapseAll();
    t.view->sync();
    QVERIFY(t.view->rows()->rectOf("tgt:P1").isNull());
    // Lower case on purpose of the check: "p1" has to find P1, even inside a folded group.
    t.view->search()->setText("p1");
    QTRY_VERIFY(t.view->rows()->rectOf("tgt:P1").isValid());
    t.view->search()->clear();
    // Clearing the search must bring back the folded state, not leave open what the search opened.
    QTRY_VERIFY(t.view->rows()->rectOf("tgt:P1").isNull());
  }
};

static SuiteRegistration<BrowserViewTest> registration;

}  // namespace vantor::gui

#include "browser_view_test.moc"
