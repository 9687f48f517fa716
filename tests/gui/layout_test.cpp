// The window layout in the real window: the saved record merged with the defaults, the left pane's
// grip and its limits, the text-field edit menu, Default layout, the right-click menus of the
// window's parts, and the keys that do nothing.
#include <filesystem>

#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextLayout>
#include <QToolButton>

#include "engine/app/engine.h"
#include "engine/core/bus_events.h"
#include "engine/core/queue_executor.h"
#include "engine/program/execution.h"
#include "engine/program/ui/program_panel.h"
#include "engine/shell/dialogs_relay.h"
#include "engine/shell/doc_tabs.h"
#include "engine/shell/drawer.h"
#include "engine/shell/edit_menu.h"
#include "engine/shell/layout.h"
#include "engine/shell/pane_grip.h"
#include "engine/shell/popup_menu.h"
#include "engine/shell/screenshot_script.h"
#include "engine/shell/shell.h"
#include "engine/shell/side_pane.h"
#include "engine/shell/status_bar.h"
#include "engine/shell/swallowed_keys.h"
#include "engine/shell/view_widget.h"
#include "engine/shell/win_frame.h"
#include "engine/station/ui/station_ui.h"
#include "host/command_table.h"
#include "host/host_runner.h"
#include "host/settings_file.h"
#include "host/window_commands.h"
#include "tests/gui/gui_suite.h"
#include "tests/gui/operator_fixture.h"

namespace vantor::gui {

namespace {

// Runs a full studio window on a settings file in a temporary directory, changes its layout, and
// compares the widgets with what was written to disk. A test that needs a saved record writes it
// first, then builds the studio, then calls layout.init(), and only after that flips switches
// through Layout, a menu entry or a script action. The widgets are read from the window, while
// saved() opens the file afresh, so a change held only in memory does not pass for a saved one.
// Smaller tests call the merge, clamp, edit-menu and key functions without a window.
struct LayoutStudio {
  explicit LayoutStudio(const QString& dir, int width = 1440) : file((dir + "/settings.json").toStdString()) {
    shell.window.resize(width, 900);
    shell.window.show();
    if (!QTest::qWaitForWindowExposed(&shell.window)) qWarning("the studio window was not exposed");
  }
  // What the file holds now, as a new run would read it.
  nlohmann::json saved() const { return SettingsFile(file).get(LayoutRecord::settingKey).value_or(nullptr); }
  // Flattens a menu to strings so tests can check order and presence at once: a separator becomes
  // "-", a heading gets a leading "#". That keeps the heading "#Status bar" distinct from an entry
  // labelled "Status bar".
  std::vector<std::string> labels(const std::vector<MenuItem>& items) const {
    std::vector<std::string> out;
    for (const MenuItem& m : items) out.push_back(m.separator ? "-" : !m.head.empty() ? "#" + m.head : m.label);
    return out;
  }

  // Members are built in declaration order and destroyed in reverse, and the later ones take
  // references or pointers to the earlier ones: host needs table and executor, the engine needs
  // relay and executor, and layout needs the engine, shell and settings. Moving a line up past
  // something it uses would hand out an object that does not exist yet.
  std::filesystem::path file;
  QueueExecutor executor;
  CommandTable table;
  WindowState state;
  HostRunner host{table, executor};
  DialogsRelay relay;
  Engine e{EngineSeams{nullptr, &relay, &executor}};
  Shell shell{e, host, state, relay, false};
  StationUi stationUi{e, shell};
  SettingsFile settings{file};
  Layout layout{e, shell, settings};
};

// Writes a saved record before the studio starts.
void save(const QString& dir, const nlohmann::json& record) {
  // The path must match the one LayoutStudio builds from the same directory; with another name the
  // studio would find no record and the test would see plain defaults.
  SettingsFile((dir + "/settings.json").toStdString()).set(LayoutRecord::settingKey, record);
}

// Returns a pointer into the caller's list, or null when no label matches; submenus are not
// searched. With a temporary list the pointer is good only until the end of that statement, so a
// caller that keeps it must keep the list too.
const MenuItem* item(const std::vector<MenuItem>& items, const std::string& label) {
  for (const MenuItem& m : items)
    if (m.label == label) return &m;
  return nullptr;
}

}  // namespace

// Qt Test calls the private slots one by one. Those that need a studio make their own
// QTemporaryDir, so no saved record carries over from one to the next.
class LayoutTest : public QObject {
  Q_OBJECT
private Q_SLOTS:
  void aSavedRecordIsMergedOverTheDefaults() {
    struct Case {
      const char* what;
      nlohmann::json saved;
      std::function<void(const LayoutRecord&)> check;
    };
    // Each check is a lambda, so a failing QVERIFY or QCOMPARE leaves only that lambda. The test
    // is still marked failed, but the remaining cases run as well.
    const Case cases[] = {
        {"an older record without sb.tpl keeps the template shown", {{"sb", {{"msg", false}}}},
         [](const LayoutRecord& r) {
           // Only msg was saved; tpl and tcp must come from the defaults, which shows that the
           // merge goes switch by switch and does not replace the whole sb section.
           QVERIFY(!r.on("sb", "msg"));
           QVERIFY(r.on("sb", "tpl"));
           QVERIFY(r.on("sb", "tcp"));
         }},
        {"a switch of a newer build is kept", {{"dr", {{"scope", false}}}},
         [](const LayoutRecord& r) {
           // The defaults have no dr.scope, yet it stays, while console beside it is filled in
           // from the defaults.
           QVERIFY(r.json()["dr"]["scope"] == nlohmann::ordered_json(false));
           QVERIFY(r.on("dr", "console"));
         }},
        {"a value of the wrong kind counts as missing", {{"qa", {{"save", "yes"}}}, {"pe", {{"size", "xl"}}}, {"paneW", "wide"}},
         [](const LayoutRecord& r) {
           // A string where a boolean belongs, an unknown size name and a string for a number each
           // fall back alone: save to off, size to "md", paneW to 340.
           QVERIFY(!r.on("qa", "save"));
           QCOMPARE(r.peSize(), std::string("md"));
           QCOMPARE(r.paneW(), 340);
         }},
        {"top-level values only for keys the defaults have", {{"paneW", 420}, {"ribbonMin", true}, {"zoom", 2}, {"sb", 3}},
         [](const LayoutRecord& r) {
           // Unknown keys are treated differently by depth: zoom at the top level is dropped,
           // whereas an unknown switch inside a known section is kept. The number given for sb is
           // ignored, so sb remains an object that switches can be looked up in.
           QCOMPARE(r.paneW(), 420);
           QVERIFY(r.on("ribbonMin"));
           QVERIFY(!r.json().contains("zoom"));
           QVERIFY(r.json()["sb"].is_object());
         }},
        {"anything but an object is no record", nlohmann::json::array({1, 2}), [](const LayoutRecord& r) { QVERIFY(r == LayoutRecord()); }},
    };
    for (const Case& c : cases) {
      // Names the case in the output, since a failure inside the lambda reports the same kind of
      // line for whichever record was being merged.
      qInfo("%s", c.what);
      c.check(LayoutRecord::merged(c.saved));
    }
  }

  void unknownSwitchesSurviveASave() {
    QTemporaryDir dir;
    save(dir.path(), {{"dr", {{"scope", false}}}, {"sb", {{"robot", false}}}});
    LayoutStudio s(dir.path());
    s.layout.init();
    StatusBar* bar = s.shell.window.statusBar();
    // isVisibleTo asks whether the item would show if the window did, so the answer depends on the
    // hide flags between the two and not on the window being on screen.
    QVERIFY(!bar->statusItem("robot")->isVisibleTo(&s.shell.window));
    QVERIFY(bar->statusItem("frame")->isVisibleTo(&s.shell.window));
    // Changing one switch writes the merged record: scope from the old file, the new value of
    // frame, and tpl, which was in neither the file nor the change and comes from the defaults.
    s.layout.set("sb", "frame", false);
    const nlohmann::json after = s.saved();
    QVERIFY(after["dr"]["scope"] == nlohmann::json(false));
    QVERIFY(after["sb"]["frame"] == nlohmann::json(false));
    QVERIFY(after["sb"]["tpl"] == nlohmann::json(true));
    // A part's own code showing it again does not beat its switch.
    bar->statusItem("frame")->show();
    QVERIFY(!bar->statusItem("frame")->isVisible());
  }

  void theGripKeepsThePaneWithinItsLimits() {
    struct Case {
      int window, asked, shown;
    };
    // At 1920 the cap of 760 applies, as half the window would be 960; at 1000 half the window,
    // 500, is the smaller limit. At 400 half would be 200, but the result is 260. Asking for 100
    // gives the lower limit of 240, and 600 in a 1440 window is below the limit of 720 and passes
    // unchanged.
    const Case cases[] = {{1920, 2000, 760}, {1000, 2000, 500}, {400, 2000, 260}, {1920, 100, 240}, {1440, 600, 600}};
    for (const Case& c : cases) QCOMPARE(clampPaneWidth(c.asked, c.window), c.shown);

    QTemporaryDir dir;
    LayoutStudio s(dir.path());
    s.layout.init();
    PaneGrip* grip = s.layout.grip();
    SidePane* pane = s.shell.window.sidePane();
    QVERIFY(grip->isVisible());
    const QPoint start = grip->rect().center();
    QTest::mousePress(grip, Qt::LeftButton, {}, start);
    // Dragged far right: the width follows, clamped to half the window, and is not saved yet.
    QMouseEvent move(QEvent::MouseMove, QPointF(start + QPoint(2000, 0)), grip->mapToGlobal(QPointF(start + QPoint(2000, 0))),
                     Qt::NoButton, Qt::LeftButton, {});
    // The event is built by hand so that it lists the left button as held, which marks it as a
    // drag. The window is 1440 wide, so the pane stops at 720, still under the cap of 760.
    QApplication::sendEvent(grip, &move);
    QCOMPARE(pane->width(), 720);
    // The directory started empty, so null means that neither init() nor the drag so far has
    // written a record. Only the release below does.
    QVERIFY(s.saved().is_null());
    QTest::mouseRelease(grip, Qt::LeftButton, {}, start + QPoint(2000, 0));
    QVERIFY(s.saved()["paneW"] == nlohmann::json(720));

    // A double click puts the pane back to the default width of 340 and saves it at once.
    QTest::mouseDClick(grip, Qt::LeftButton, {}, grip->rect().center());
    QCOMPARE(pane->width(), 340);
    QVERIFY(s.saved()["paneW"] == nlohmann::json(340));

    grip->setFocus();
    // One arrow key moves the grip by 20 px: right takes 340 to 360, then two steps left end at
    // 320.
    QTest::keyClick(grip, Qt::Key_Right);
    QCOMPARE(s.layout.record().paneW(), 360);
    QTest::keyClick(grip, Qt::Key_Left);
    QTest::keyClick(grip, Qt::Key_Left);
    QCOMPARE(pane->width(), 320);

    // A narrower window shows the pane narrower; the width kept stays.
    s.layout.set("paneW", {}, 700);
    // Half of 1100 is 550, less than the 700 asked for, so only the shown width shrinks. If the
    // record were clamped as well, widening the window could not bring the 700 back.
    s.shell.window.resize(1100, 900);
    QCOMPARE(pane->width(), 550);
    QCOMPARE(s.layout.record().paneW(), 700);
    // At 1600 the limit is 760, as half the window is 800, so the kept 700 fits again.
    s.shell.window.resize(1600, 900);
    QCOMPARE(pane->width(), 700);
  }

  void aReadOnlyFieldOffersCopyAndSelectAllOnly() {
    struct Case {
      bool readOnly, selection;
      std::vector<std::string> enabled;
    };
    // Copy needs a selection, Paste needs a writable field, and Cut needs both. Undo is in none of
    // the lists because a QLineEdit that was just given its text has no undo history.
    const Case cases[] = {
        {true, true, {"Copy", "Select all"}},
        {true, false, {"Select all"}},
        {false, true, {"Cut", "Copy", "Paste", "Select all"}},
        {false, false, {"Paste", "Select all"}},
    };
    for (const Case& c : cases) {
      QLineEdit field("ab12");
      field.setReadOnly(c.readOnly);
      if (c.selection) field.setSelection(0, 2);
      std::vector<std::string> enabled;
      // Entries without a label, such as separators, are skipped; the comparison then covers both
      // which entries are enabled and their order.
      for (const MenuItem& m : editMenuItems(&field, {}))
        if (!m.label.empty() && !m.disabled) enabled.push_back(m.label);
      QCOMPARE(enabled, c.enabled);
    }

    // Paste types the clipboard's text at the caret, and the field's own undo takes it back.
    QLineEdit field("ab");
    // The caret stands between "a" and "b", so pasting "XY" must give "aXYb"; text added at the
    // end would show up as "abXY".
    field.setCursorPosition(1);
    QGuiApplication::clipboard()->setText("XY");
    item(editMenuItems(&field, {}), "Paste")->run();
    QCOMPARE(field.text(), QString("aXYb"));
    // The list is built again because the earlier one predates the paste, and it is kept in a
    // variable because undo points into it.
    const std::vector<MenuItem> after = editMenuItems(&field, {});
    const MenuItem* undo = item(after, "Undo");
    QVERIFY(!undo->disabled);
    undo->run();
    QCOMPARE(field.text(), QString("ab"));
  }

  void rightClicksOpenTheStudiosMenus() {
    QTemporaryDir dir;
    LayoutStudio s(dir.path());
    s.layout.init();
    auto* field = new QLineEdit(s.shell.window.statusBar());
    field->setReadOnly(true);
    field->show();
    QContextMenuEvent onField(QContextMenuEvent::Mouse, QPoint(2, 2), field->mapToGlobal(QPoint(2, 2)));
    // sendEvent delivers the event before it returns, so the menu can be looked at on the next
    // line without waiting.
    QApplication::sendEvent(field, &onField);
    PopupMenu* menu = s.shell.menu.el();
    // Cut is present but disabled because the field is read-only, which shows that the right-click
    // reached the text-field menu and not the status bar's own.
    QVERIFY(menu && menu->actionNamed("Cut") && !menu->actionNamed("Cut")->isEnabled());
    s.shell.menu.close();

    // Without a station the parts have no layout menu; with one, the status bar's opens.
    QWidget* robot = s.shell.window.statusBar();
    // The pointer is the status bar itself, asked once with the station closed and once with it
    // open. Only the station's flag changes in between.
    QVERIFY(s.layout.menuAt(robot).empty());
    s.e.station.open = true;
    // The order is checked too: the section of the clicked part comes first, the window section
    // follows, and "Default layout" closes the menu.
    const std::vector<std::string> labels = s.labels(s.layout.menuAt(robot));
    QCOMPARE(labels.front(), std::string("#Status bar"));
    QCOMPARE(labels[1], std::string("Messages"));
    QCOMPARE(labels.back(), std::string("Default layout"));
    QVERIFY(std::find(labels.begin(), labels.end(), "#Window layout") != labels.end());
    QVERIFY(std::find(labels.begin(), labels.end(), "Document tabs") != labels.end());
    // The document tabs' own menu leaves its entry out of the window section.
    const std::vector<std::string> docs = s.labels(s.layout.partMenu("docs"));
    // The status bar's menu above does contain "Document tabs", so a count of zero here is due to
    // the part the menu was opened for.
    QCOMPARE(std::count(docs.begin(), docs.end(), "Document tabs"), 0);
    // Elsewhere: the window section alone.
    QCOMPARE(s.labels(s.layout.menuAt(&s.shell.window)).front(), std::string("#Window layout"));

    // The bottom section's menu hides a tab; opening that tab shows it again, saved.
    Drawer* drawer = s.shell.window.drawer();
    // The console tab is on by default, so running its entry turns it off.
    item(s.layout.partMenu("dr"), "Console")->run();
    QVERIFY(!drawer->tabButton("console")->isVisibleTo(&s.shell.window));
    // Opening a tab by code turns its switch on again and saves it; otherwise the drawer would be
    // showing a tab whose button is hidden.
    drawer->showTab("console");
    QVERIFY(drawer->tabButton("console")->isVisibleTo(&s.shell.window));
    QVERIFY(s.saved()["dr"]["console"] == nlohmann::json(true));
    // Hiding the open tab while the 3D view shows collapses the bottom section.
    s.layout.set("dr", "console", false);
    // The showTab call above left the console as the open tab, so hiding it leaves the drawer with
    // no open tab to show.
    QVERIFY(!drawer->isOpen());
  }

  void hidingTheShownDocumentReturnsToTheView() {
    QTemporaryDir dir;
    LayoutStudio s(dir.path());
    s.layout.init();
    DocTabs* tabs = s.shell.window.docTabs();
    QPushButton* program = tabs->tabButton("program");
    s.e.app.shell.showDoc("program");
    QCOMPARE(tabs->doc(), std::string("program"));
    // The entry turns the program tab off while its document is the shown one. The window must
    // fall back to "view", or it would show a document that has no tab.
    item(s.layout.partMenu("docs"), "Program editor")->run();
    QCOMPARE(tabs->doc(), std::string("view"));
    QVERIFY(!program->isVisibleTo(&s.shell.window));
    // Opening it again (the ribbon's command, the Program panel) turns its tab on again, saved.
    s.e.app.shell.showDoc("program");
    QCOMPARE(tabs->doc(), std::string("program"));
    QVERIFY(program->isVisibleTo(&s.shell.window));
    QVERIFY(s.saved()["docs"]["program"].get<bool>());
    // Hiding another document leaves the shown one.
    s.layout.set("docs", "structure", false);
    QCOMPARE(tabs->doc(), std::string("program"));
  }

  void statusBarItemsFollowTheirSwitches() {
    QTemporaryDir dir;
    // The record names three switches but not tpl, as a file saved before that switch existed
    // would.
    save(dir.path(), {{"sb", {{"msg", true}, {"pick", true}, {"tcp", true}}}});
    LayoutStudio s(dir.path());
    s.e.app.addRobot(mx58(), true);
    StatusBar* bar = s.shell.window.statusBar();
    auto* chips = new QLabel("MoveL");
    bar->setTemplate(chips);
    s.layout.init();
    bar->refresh();
    // An older record without the template switch shows the chips (added to a shown bar, they
    // show once the event loop runs).
    QTRY_VERIFY(chips->isVisible());
    QVERIFY(bar->axis(0)->isVisible());
    // A switch turned off hides its item, and the status bar's own refresh does not bring it back.
    s.layout.set("sb", "tcp", false);
    // The refresh updates the items from the engine and must leave the hidden ones alone. The axis
    // value is hidden by tcp, while the robot item has a switch of its own and stays.
    bar->refresh();
    QVERIFY(!bar->axis(0)->isVisible());
    QVERIFY(bar->robot()->isVisible());
    s.layout.set("sb", "tpl", false);
    QVERIFY(!chips->isVisible());
  }

  void defaultLayoutRestoresEverything() {
    QTemporaryDir dir;
    // Differs from the defaults in several kinds of value: a switch turned on, one turned off, a
    // top-level flag, a number and a size name. A reset that missed one kind would show below.
    save(dir.path(), {{"qa", {{"save", true}, {"undo", false}}}, {"statusBar", false}, {"paneW", 500}, {"pe", {{"size", "lg"}}}});
    LayoutStudio s(dir.path());
    MainWindow& w = s.shell.window;
    w.sidePane()->setTree(new QWidget);  // the station browser, as the studio puts it there
    s.layout.init();
    QVERIFY(w.sidePane()->isVisibleTo(&w));
    QVERIFY(s.layout.quickButton("save")->isVisibleTo(&w));
    QVERIFY(!w.findChild<QToolButton*>("undoButton")->isVisibleTo(&w));
    QVERIFY(!w.statusBar()->isVisibleTo(&w));
    QCOMPARE(w.sidePane()->width(), 500);
    // Hides the pane after init, so the check that it is visible again at the end tests the reset
    // and not just the starting state.
    s.layout.showLeftPane(false);
    QVERIFY(!w.sidePane()->isVisibleTo(&w));
    // The script lines act through the engine rather than on s.layout, so this also checks that
    // such a change reaches the same record and is saved.
    for (const ScriptAction& a : parseScreenshotScript("layout sb tpl off\nlayout pe size sm")) applyScriptAction(s.e, a, &w);
    QVERIFY(!s.saved()["sb"]["tpl"].get<bool>());
    QVERIFY(s.saved()["pe"]["size"] == "sm");

    // As the window section's "Default layout" does.
    applyScriptAction(s.e, parseScreenshotScript("layout default").front(), &w);
    // Checks the reset in three places: the record in memory, the file, and then the widgets.
    // Conversion to nlohmann::json sorts the keys, so the order in which the defaults list them
    // does not matter to the comparison.
    QVERIFY(s.layout.record() == LayoutRecord());
    QVERIFY(s.saved() == nlohmann::json(LayoutRecord::defaults()));
    QVERIFY(!s.layout.quickButton("save")->isVisibleTo(&w));
    QVERIFY(w.findChild<QToolButton*>("undoButton")->isVisibleTo(&w));
    QVERIFY(w.statusBar()->isVisibleTo(&w));
    QVERIFY(w.sidePane()->isVisibleTo(&w));
    QCOMPARE(w.sidePane()->width(), 340);
    QCOMPARE(QString::fromStdString(s.e.toast.items().back().text), QString("Default layout"));
  }

  void theProgramEditorFollowsItsSwitches() {
    QTemporaryDir dir;
    LayoutStudio s(dir.path());
    s.e.app.addRobot(mx58(), true);
    ProgramPanel program(s.e, s.shell.ui);
    s.shell.ui.registerPanel(program.record());
    // The panel is registered before ui.init() and follows the layout before layout.init(), so it
    // is already listening when the saved switches are applied.
    program.follow(s.layout);
    s.shell.ui.init(s.shell.window.sidePane(), s.shell.window.rail());
    s.layout.init();
    // The text is set before the panel is shown; its two lines are what the status text further
    // down counts.
    s.e.program.text = "home speed=500 fine\nwait 0.5";
    s.shell.ui.show("program");
    MainWindow& w = s.shell.window;
    // A syntax highlighter keeps its colours in the block's text layout and not in the document's
    // text, so an empty format list means the colouring is off.
    auto coloured = [&program] { return !program.editor()->document()->firstBlock().layout()->formats().isEmpty(); };
    struct Part {
      const char* key;
      std::function<bool()> shown;
    };
    // It is not enough for the gutter to be shown: the text area must also start to the right of
    // it, or the numbers would cover the text.
    const Part parts[] = {
        {"gutter", [&] { return program.editor()->gutterShown() && program.editor()->viewport()->x() >= program.editor()->gutterWidth(); }},
        {"colors", coloured},
        {"cmds", [&] { return program.commands()->isVisibleTo(&w); }},
        {"status", [&] { return program.status()->isVisibleTo(&w); }},
    };
    // Each part goes from on to off and back on. It is checked right after the switch and again
    // after a redraw, because renderPanel() must not bring a hidden part back. Turning it on at
    // the end gives the next part a complete editor to start from.
    for (const Part& part : parts) {
      qInfo("pe %s", part.key);
      QVERIFY(part.shown());
      s.layout.set("pe", part.key, false);
      QVERIFY(!part.shown());  // at once, without a redraw
      s.shell.ui.renderPanel();
      QVERIFY(!part.shown());
      QVERIFY(!s.saved()["pe"][part.key].get<bool>());
      s.layout.set("pe", part.key, true);
      QVERIFY(part.shown());
    }
    // The editor stays usable without its parts: the status is still worked out for when it shows.
    QCOMPARE(program.status()->text(), QString("Ready to run \u00b7 2 lines"));

    // QFontInfo gives the size of the font really in use, whether it was set in points or in
    // pixels, so the sizes can be compared with each other.
    auto pixels = [&program] { return QFontInfo(program.editor()->font()).pixelSize(); };
    const int medium = pixels();
    s.layout.set("pe", "size", "lg");
    QVERIFY(pixels() > medium);
    // A redraw must keep the chosen size and not return to the medium one.
    s.shell.ui.renderPanel();
    QVERIFY(pixels() > medium);
    // The gutter grows with the text, so the numbers still fit.
    QVERIFY(program.editor()->viewport()->x() >= program.editor()->gutterWidth());
    s.layout.set("pe", "size", "sm");
    QVERIFY(pixels() < medium);
    QVERIFY(s.saved()["pe"]["size"] == "sm");

    // Turning the colouring over is no edit: a paused program stays paused and its text is kept.
    s.e.program.text = "wait 5\nwait 5";
    s.shell.ui.renderPanel();
    s.e.exec.run(false);
    s.e.exec.pause();
    int typed = 0;
    // Qt also reports a document change when only formatting is applied, so recolouring could be
    // mistaken for typing. The counter has to stay at 0. The subscription is declared after the
    // counter, so it ends before the counter goes away.
    ScopedSubscription sub(s.e.bus.on(ev::programTyped, [&typed] { ++typed; }));
    s.layout.set("pe", "colors", false);
    s.layout.set("pe", "colors", true);
    QVERIFY(coloured());
    // Both must hold after the colours went off and on: the run is still paused and no typing was
    // announced.
    QCOMPARE(s.e.exec.state, RunState::paused);
    QCOMPARE(typed, 0);
  }

  void swallowedKeysDoNothing() {
    struct Case {
      int key;
      Qt::KeyboardModifiers mods;
      bool swallowed;
    };
    // Key and modifiers are matched together: F5 is swallowed but Ctrl+F5 is not, Alt+Left is but
    // Alt+Up is not. Ctrl+S and Ctrl+Z pass through, so saving and undo keep working.
    const Case cases[] = {
        {Qt::Key_F5, Qt::NoModifier, true},          {Qt::Key_F3, Qt::NoModifier, true},
        {Qt::Key_Back, Qt::NoModifier, true},        {Qt::Key_Left, Qt::AltModifier, true},
        {Qt::Key_P, Qt::ControlModifier, true},      {Qt::Key_D, Qt::ControlModifier, true},
        {Qt::Key_I, Qt::ControlModifier | Qt::ShiftModifier, true},
        {Qt::Key_Delete, Qt::ControlModifier | Qt::ShiftModifier, true},
        {Qt::Key_F2, Qt::NoModifier, false},         {Qt::Key_S, Qt::ControlModifier, false},
        {Qt::Key_Z, Qt::ControlModifier, false},     {Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier, false},
        {Qt::Key_Up, Qt::AltModifier, false},        {Qt::Key_F5, Qt::ControlModifier, false},
        {Qt::Key_R, Qt::NoModifier, false},
    };
    for (const Case& c : cases) QCOMPARE(swallowedKey(c.key, c.mods), c.swallowed);

    // In the window, a swallowed key never reaches the focused field; others still type.
    QTemporaryDir dir;
    LayoutStudio s(dir.path());
    s.layout.init();
    auto* field = new QLineEdit(s.shell.window.statusBar());
    field->show();
    field->setFocus();
    // If Alt+Left moved the caret to the start, the last key would give "ba"; "ab" with the caret
    // at 2 shows that neither of the two keys in between reached the field.
    QTest::keyClick(field, Qt::Key_A);
    QTest::keyClick(field, Qt::Key_H, Qt::ControlModifier);
    QTest::keyClick(field, Qt::Key_Left, Qt::AltModifier);
    QTest::keyClick(field, Qt::Key_B);
    QCOMPARE(field->text(), QString("ab"));
    QCOMPARE(field->cursorPosition(), 2);
    QTest::mouseClick(field, Qt::BackButton);
    QVERIFY(swallowedButton(Qt::ForwardButton) && !swallowedButton(Qt::LeftButton));
  }

  void windowButtonsNeedAHostWindow() {
    IconSet icons(IconSet::defaultDir());
    QWidget top;
    // The frame shows because top has no parent and so is a real window. The frame is declared
    // after the widget it is built on, so it is destroyed first.
    WinFrame own(icons, &top, &top);
    top.show();
    QVERIFY(own.isVisible());
    QCOMPARE(own.maximizeButton()->toolTip(), QString("Maximize"));
    QWidget holder;
    // The same frame on a widget inside another one stays hidden even though its holder is shown,
    // as there is no window of its own to minimize or maximize.
    auto* embedded = new QWidget(&holder);
    WinFrame none(icons, embedded, embedded);
    holder.show();
    QVERIFY(!none.isVisible());
  }
};

namespace {
// Built before main() starts, which puts the class on the list that main() walks through; without
// this object the tests would compile but not run.
SuiteRegistration<LayoutTest> registration;
}

}  // namespace vantor::gui

#include "layout_test.moc"
