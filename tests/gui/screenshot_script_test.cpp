// The screenshot scripts: every action and the bad lines read by the parser, the actions applied to
// an engine with the MX58, the pointer, key and menu actions reaching a window's widgets, and the
// studio playing a script under Xvfb before its picture.
#include <cmath>

#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include "engine/app/engine.h"
#include "engine/core/error.h"
#include "engine/core/pose.h"
#include "engine/shell/context_menu.h"
#include "engine/shell/icon_set.h"
#include "engine/shell/screenshot_script.h"
#include "tests/gui/gui_suite.h"
#include "tests/gui/operator_fixture.h"
#include "tests/gui/studio_process.h"

namespace vantor::gui {

namespace {

// Remembers where a press and a release landed and how many moves came between.
class DragPad : public QWidget {
public:
  using QWidget::QWidget;
  // Both points are in the pad's own coordinates, because QMouseEvent::position() is relative to
  // the widget that receives the event.
  QPoint pressAt, releaseAt;
  int moves = 0;

protected:
  void mousePressEvent(QMouseEvent* ev) override { pressAt = ev->position().toPoint(); }
  // A move event has no button of its own, so the held ones are read from buttons(). The
  // comparison adds 1 with the left button down and 0 otherwise.
  void mouseMoveEvent(QMouseEvent* ev) override { moves += (ev->buttons() & Qt::LeftButton) != 0; }
  void mouseReleaseEvent(QMouseEvent* ev) override { releaseAt = ev->position().toPoint(); }
};

// Returns the parser's message as a value so that a table of cases can compare it. A script that
// parses yields "(no error)", which matches no expected message, so a bad line that slips through
// fails its case.
std::string parseError(const std::string& script) {
  try {
    parseScreenshotScript(script);
  } catch (const Error& ex) {
    return ex.what();
  }
  return "(no error)";
}

// An engine with one arm and no window. play() applies its actions back to back without advancing
// time, so a jog or a run only gets under way there; settle() must follow before joint positions
// are checked.
struct Mx58Engine {
  Engine e;
  Mx58Engine() { e.app.addRobot(mx58(), true); }

  void play(const std::string& script) {
    // The whole script is parsed before the first action is applied, so a syntax error on a later
    // line leaves the engine untouched.
    for (const ScriptAction& a : parseScreenshotScript(script)) applyScriptAction(e, a);
  }
  // Main-loop frames, the program before the controller, until both are at rest (a minute at most).
  void settle(double dt = 0.01) {
    // 6000 frames of 0.01 s make the minute. Reaching the cap is not reported here; the position
    // checks after the call have to catch an arm that never came to rest. With both already at
    // rest no frame is run.
    for (int i = 0; i < 6000 && (e.ctl.motion || e.exec.state != RunState::stopped); ++i) {
      e.exec.update(dt);
      e.ctl.update(dt);
    }
  }
};

}  // namespace

// The slots climb in scope: first the parser alone, then actions applied to an engine or a small
// window, and last the studio as a separate process. Each slot sets up its own engine, window or
// temporary folder, so none depends on another having run.
class ScreenshotScriptTest : public QObject {
  Q_OBJECT

private Q_SLOTS:
  void readsEveryAction() {
    const auto actions = parseScreenshotScript(
        "# a comment\n"
        "jog J1 +10\n"
        "  jog j6 -2.5  \r\n"
        "\n"
        "teach\n"
        "type \"movej P1\\nwait 0.5 \\\"x\\\" \\\\\"\n"
        "run\n"
        "theme dark\n"
        "wait 2\n");
    QCOMPARE(actions.size(), size_t(7));
    using K = ScriptAction::Kind;
    QVERIFY(actions[0].kind == K::jog && actions[0].joint == 1 && actions[0].amount == 10 && actions[0].line == 2);
    // This line also covers a lower-case joint letter, leading blanks, and trailing blanks with a
    // carriage return, as in a file saved with Windows line ends.
    QVERIFY(actions[1].kind == K::jog && actions[1].joint == 6 && actions[1].amount == -2.5 && actions[1].line == 3);
    QVERIFY(actions[2].kind == K::teach && actions[2].line == 5);
    QVERIFY(actions[3].kind == K::type);
    // After the C++ escapes are taken off, the script itself holds \n, \" and \\, which the parser
    // turns into a line break, a quote and a single backslash.
    QCOMPARE(actions[3].text, std::string("movej P1\nwait 0.5 \"x\" \\"));
    QVERIFY(actions[4].kind == K::run);
    QVERIFY(actions[5].kind == K::theme && actions[5].text == "dark" && actions[5].line == 8);
    QVERIFY(actions[6].kind == K::wait && actions[6].seconds == 2 && actions[6].line == 9);
    // An empty script is valid and does nothing.
    QVERIFY(parseScreenshotScript("").empty());
  }

  void readsTheInputActions() {
    const auto actions = parseScreenshotScript(
        "click 700 400\n"
        "click 10 20 right\n"
        "drag 700 400 760 380\n"
        "drag 1 2 3 4 right\n"
        "key Ctrl+Shift+Z\n"
        "menu  Settings >Show TCP frame \n"
        "configs P1\n"
        "configs Target_10 3\n"
        "path-menu main\n"
        "ribbon simulation\n"
        "ribbon settings  Target size: Auto \n");
    QCOMPARE(actions.size(), size_t(11));
    using K = ScriptAction::Kind;
    QVERIFY(actions[0].kind == K::click && actions[0].x == 700 && actions[0].y == 400 && !actions[0].right);
    // The button word is optional: without it, as in the click above, right stays false and the
    // left button is meant.
    QVERIFY(actions[1].kind == K::click && actions[1].x == 10 && actions[1].right);
    QVERIFY(actions[2].kind == K::drag && actions[2].x2 == 760 && actions[2].y2 == 380 && !actions[2].right);
    QVERIFY(actions[3].kind == K::drag && actions[3].right);
    QVERIFY(actions[4].kind == K::key && actions[4].text == "Ctrl+Shift+Z");
    QVERIFY(actions[5].kind == K::menu);
    // The path is split at each ">" and the blanks around a label are trimmed, while those inside
    // it stay, since labels are matched as whole texts.
    QCOMPARE(actions[5].path, (std::vector<std::string>{"Settings", "Show TCP frame"}));
    // The configuration number travels in the joint field. Zero means that none was given, which
    // is why "configs P1 0" is refused as a bad line.
    QVERIFY(actions[6].kind == K::configs && actions[6].text == "P1" && actions[6].joint == 0);
    QVERIFY(actions[7].kind == K::configs && actions[7].text == "Target_10" && actions[7].joint == 3);
    QVERIFY(actions[8].kind == K::pathMenu && actions[8].text == "main");
    QVERIFY(actions[9].kind == K::ribbon && actions[9].text == "simulation" && actions[9].to.empty());
    // Only the first word names the tab; everything after it is one label, trimmed at the ends, so
    // its inner blanks and colon survive.
    QVERIFY(actions[10].kind == K::ribbon && actions[10].text == "settings" && actions[10].to == "Target size: Auto");
  }

  // Clicks, drags and keys reach the widgets under the pointer and in focus as a user's would, and
  // menu follows its labels through the open menu.
  void inputActionsReachTheWindow() {
    // This engine has no robot: the actions take effect through the window handed over as the
    // third argument.
    Engine e;
    QWidget window;
    window.resize(420, 320);
    auto* button = new QPushButton("Go", &window);
    // Fixed geometry instead of a layout keeps the script's pixels predictable. The button covers
    // x 20 to 120 and y 20 to 50, so "click 70 35" hits its middle.
    button->setGeometry(20, 20, 100, 30);
    int pressed = 0;
    connect(button, &QPushButton::clicked, [&pressed] { ++pressed; });
    auto* field = new QLineEdit(&window);
    field->setGeometry(20, 80, 200, 30);
    auto* pad = new DragPad(&window);
    pad->setGeometry(20, 140, 300, 150);
    window.show();
    // The window must really be on screen before input is sent, or focus and the delivery of
    // events could not be relied on.
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    auto play = [&](const std::string& script) {
      for (const ScriptAction& a : parseScreenshotScript(script)) applyScriptAction(e, a, &window);
    };
    play("click 70 35");
    QCOMPARE(pressed, 1);
    // The click lands in the line edit and gives it focus, which the keys then need. A key name
    // alone types lower case, and Shift makes the capital, so the four keys spell "aB 7".
    play("click 60 95\nkey A\nkey Shift+B\nkey Space\nkey 7");
    QCOMPARE(field->text(), QString("aB 7"));
    play("drag 40 160 140 200");
    // Script coordinates belong to the window and the pad sits at (20, 140), so the press at (40,
    // 160) arrives as (20, 20) and the release at (140, 200) as (120, 60).
    QCOMPARE(pad->pressAt, QPoint(20, 20));
    QCOMPARE(pad->releaseAt, QPoint(120, 60));
    // A drag must pass through points in between with the button held; a press and a release alone
    // would not move anything that follows the pointer.
    QVERIFY(pad->moves >= 10);

    IconSet icons(IconSet::defaultDir());
    ContextMenu menus(&window, icons);
    bool grid = false;
    MenuItem toggle;
    toggle.label = "Show floor grid";
    toggle.check = [&grid] { return grid; };
    // Running the entry flips the same variable that its check mark reads, so the test can see
    // each choice from outside the menu.
    toggle.run = [&grid] { grid = !grid; };
    MenuItem settings;
    settings.label = "Settings";
    settings.sub = {toggle};
    PopupMenu* open = menus.openItems({settings}, QPoint(30, 30));
    QVERIFY(QTest::qWaitForWindowExposed(open));
    play("menu Settings > Show floor grid");
    QVERIFY(grid);
    // The submenu stays open after a choice, so the same path can be followed again on the next
    // line and switches the grid back off.
    QVERIFY(open->subMenuNamed("Settings")->isVisible());
    play("menu Settings > Show floor grid");
    QVERIFY(!grid);
    try {
      play("menu Settings > Show shadows");
      QFAIL("an entry the menu lacks was chosen");
    } catch (const Error& ex) {
      // The message lists the entries of the menu where the search stopped, here the Settings
      // submenu and not the top level.
      QCOMPARE(std::string(ex.what()), std::string("Script line 1: no \"Show shadows\" in the menu (it has Show floor grid)"));
    }
    // With no menu open the action has to open one from the 3D view, and this window holds only a
    // button, a field and a pad, so the next script must fail.
    menus.close();
    try {
      play("menu Settings");
      QFAIL("a menu opened without a view");
    } catch (const Error& ex) {
      QCOMPARE(std::string(ex.what()), std::string("Script line 1: there is no 3D view to open the menu of"));
    }
  }

  // Each case pairs a script with the exact message expected. Leading line breaks and valid first
  // lines move the fault down, which proves that the reported number is the line's place in the
  // script.
  void badLinesNameTheirLine() {
    const std::string jogUsage = "expected \"jog J<joint> <step>\", e.g. \"jog J1 +10\"";
    const std::string clickUsage = "expected \"click <x> <y> [right]\", e.g. \"click 700 400\"";
    const std::string dragUsage = "expected \"drag <x1> <y1> <x2> <y2> [right]\", e.g. \"drag 700 400 760 380\"";
    const std::string keyUsage = "expected \"key <keys>\" with keys as Qt names them, e.g. \"key I\" or \"key Ctrl+Z\"";
    const std::string menuUsage = "expected \"menu <entry> > <entry> …\", e.g. \"menu Settings > Show TCP frame\"";
    // The unknown-action message spells out all known actions in order, so adding one to the
    // parser means updating this text. Values that a number reader may accept, such as "nan", must
    // still be refused as a jog step.
    const std::pair<std::string, std::string> cases[] = {
        {"wait 1\nfly away",
         "Script line 2: unknown action \"fly away\" (known: jog, teach, type, run, theme, wait, click, drag, key, menu, new, save, save-as, open, close, add-robot, remove-robot, set-home, desc, file, check-updates, scene, tool, configs, path-menu, panel, ribbon, select, search, tree-menu, object-menu, create-tool, tcp-from-3, import, tick, arg, import-load, undo, redo, hover, tree-drag, open-row, copy, paste, layout, doc, pick)"},
        {"file", "Script line 1: expected \"file <page>\" with one of new, recent, info, import, export, options, about"},
        {"file settings", "Script line 1: expected \"file <page>\" with one of new, recent, info, import, export, options, about"},
        {"jog", "Script line 1: " + jogUsage},
        {"jog J0 10", "Script line 1: " + jogUsage},
        {"jog X1 10", "Script line 1: " + jogUsage},
        {"jog J1 ten", "Script line 1: " + jogUsage},
        {"jog J1 +-10", "Script line 1: " + jogUsage},
        {"jog J1 nan", "Script line 1: " + jogUsage},
        {"jog J1 10 20", "Script line 1: " + jogUsage},
        {"teach now", "Script line 1: \"teach\" takes nothing after it"},
        {"save now", "Script line 1: \"save\" takes nothing after it"},
        {"save-as", "Script line 1: expected \"save-as <name>\""},
        {"open", "Script line 1: expected \"open <station id>\""},
        {"add-robot", "Script line 1: expected \"add-robot <robot library id>\""},
        {"remove-robot a b", "Script line 1: expected \"remove-robot <robot key>\""},
        {"close now", "Script line 1: \"close\" takes nothing after it"},
        {"set-home J1", "Script line 1: \"set-home\" takes nothing after it"},
        {"\n\nrun fast", "Script line 3: \"run\" takes nothing after it"},
        {"wait", "Script line 1: expected \"wait <seconds>\" with 0 … 600 seconds"},
        {"wait -1", "Script line 1: expected \"wait <seconds>\" with 0 … 600 seconds"},
        {"theme", "Script line 1: expected \"theme light\" or \"theme dark\""},
        {"\ntheme solarized", "Script line 2: expected \"theme light\" or \"theme dark\", not \"solarized\""},
        {"theme dark light", "Script line 1: expected \"theme light\" or \"theme dark\""},
        {"type hello", "Script line 1: expected \"type \\\"text\\\"\""},
        {"type \"a\"b\"", "Script line 1: a quote inside the text must be written \\\""},
        {"type \"a\\q\"", "Script line 1: unknown escape \\q"},
        {"type \"a\\\"", "Script line 1: the text ends in a lone backslash"},
        {"click 10", "Script line 1: " + clickUsage},
        {"click ten 20", "Script line 1: " + clickUsage},
        {"click 10 20 left", "Script line 1: " + clickUsage},
        {"click -5 20", "Script line 1: " + clickUsage},
        {"drag 1 2 3", "Script line 1: " + dragUsage},
        {"drag 1 2 3 4 5", "Script line 1: " + dragUsage},
        {"key", "Script line 1: " + keyUsage},
        {"key Ctrl+Nonsense", "Script line 1: " + keyUsage},
        {"menu", "Script line 1: " + menuUsage},
        {"menu Settings > > Show TCP frame", "Script line 1: " + menuUsage},
        {"scene", "Script line 1: expected \"scene <file>\""},
        {"tool", "Script line 1: expected \"tool <file>\""},
        {"configs", "Script line 1: expected \"configs <target> [<configuration>]\", e.g. \"configs P1 3\""},
        {"configs P1 0", "Script line 1: expected \"configs <target> [<configuration>]\", e.g. \"configs P1 3\""},
        {"path-menu", "Script line 1: expected \"path-menu <path>\", e.g. \"path-menu Path_10\" or \"path-menu main\""},
        {"tree-menu tgt:P1", "Script line 1: expected \"tree-menu <row key> <label> > <label> …\", e.g. \"tree-menu tgt:P1 Check reachability\""},
        {"import", "Script line 1: expected \"import <folder> …\""},
        {"tick", "Script line 1: expected \"tick <robot file>\""},
        {"arg pkg/robot.urdf.xacro", "Script line 1: expected \"arg <robot file> <name> <value>\""},
        {"import-load now", "Script line 1: \"import-load\" takes nothing after it"},
        {"undo twice", "Script line 1: \"undo\" takes nothing after it"},
        {"hover P1", "Script line 1: expected \"hover <row key>\", e.g. \"hover tgt:P1\""},
        {"open-row", "Script line 1: expected \"open-row <row key>\", e.g. \"open-row tgt:P1\""},
        {"tree-drag tgt:P1", "Script line 1: expected \"tree-drag <row key> <row key> [ctrl]\""},
        {"tree-drag tgt:P1 ins:0 shift", "Script line 1: expected \"tree-drag <row key> <row key> [ctrl]\""},
        {"paste tgt:P1 tgt:P2", "Script line 1: expected \"paste\" or \"paste <row key>\""},
        {"layout", "Script line 1: expected \"layout <group> <switch> on|off\" or \"layout default\""},
        {"layout sb tpl off now", "Script line 1: expected \"layout <group> <switch> on|off\" or \"layout default\""},
        {"layout sb clock off", "Script line 1: no layout switch sb clock"},
        {"layout sb off", "Script line 1: no layout switch sb"},
        {"doc", "Script line 1: expected \"doc <id>\" with id view, program, signals, structure or wizard"},
        {"doc editor", "Script line 1: expected \"doc <id>\" with id view, program, signals, structure or wizard"},
        {"pick 500", "Script line 1: expected \"pick <x> <y>\" in the 3D view's pixels, e.g. \"pick 500 300\""},
        {"pick 500 -3", "Script line 1: expected \"pick <x> <y>\" in the 3D view's pixels, e.g. \"pick 500 300\""},
    };
    for (const auto& [script, message] : cases) {
      const std::string got = parseError(script);
      // The script goes into the failure text because the loop shares one check, and the line
      // number alone would not tell which case broke.
      QVERIFY2(got == message, (script + " → " + got).c_str());
    }
  }

  void jogStepsTheFirstJointByTenDegrees() {
    Mx58Engine m;
    RobotInstance& rb = *m.e.ctl.rb;
    // groupDofs() translates joint numbers into indexes of q: J1 is its first entry, whose index
    // need not be 0.
    const int j1 = rb.groupDofs()[0];
    // A copy, because the jog changes rb.q in place and the comparison needs the old pose.
    const std::vector<double> q0 = rb.q;
    m.play("jog J1 +10");
    m.settle();
    QVERIFY(std::abs(rb.q[j1] - q0[j1] - rad(10)) < 1e-6);
    // The other joints must hold still, including any that are not in the group, so the loop runs
    // over the whole of q.
    for (size_t d = 0; d < q0.size(); ++d)
      if (static_cast<int>(d) != j1) QVERIFY(std::abs(rb.q[d] - q0[d]) < 1e-9);
    try {
      // The parser accepts J42, as it knows no robot; the refusal comes when the action is
      // applied. The blank first line shows that the action still carries its line number by then.
      m.play("\njog J42 1");
      QFAIL("a joint the robot lacks was jogged");
    } catch (const Error& ex) {
      QCOMPARE(std::string(ex.what()), "Script line 2: the robot has no joint J42 (it has " +
                                           std::to_string(rb.groupDofs().size()) + ")");
    }
  }

  void teachTypeAndRunDriveTheProgram() {
    Mx58Engine m;
    RobotInstance& rb = *m.e.ctl.rb;
    const int j1 = rb.groupDofs()[0];
    const double home = rb.q[j1];
    // The teach stores the home pose as P1 before the jog takes the arm 20 degrees away. Without
    // that jog the last check would hold even if the program never ran.
    m.play("teach\njog J1 -20");
    m.settle();
    // Only the teach has written to the program; the jog leaves the text as it was.
    QCOMPARE(m.e.program.text, std::string("movel P1 speed=200 fine wobj=wobj0"));
    QVERIFY(m.e.program.target("P1") != nullptr);
    // Typed after the taught line, then run: the arm goes back to the taught pose.
    m.play("type \"\\nmovej P1\"\nrun");
    // Typing goes on at the end of the taught line, so the script's leading \n is needed to put
    // movej on a line of its own.
    QCOMPARE(m.e.program.text, std::string("movel P1 speed=200 fine wobj=wobj0\nmovej P1"));
    m.settle();
    // The tolerance is 0.001 rad, about 0.06 degrees, against a 20 degree jog, so an arm that
    // stayed put cannot pass.
    QVERIFY(std::abs(rb.q[j1] - home) < 1e-3);
  }

  // A tree row's menu item runs headless, through submenus whose labels hold a slash.
  void treeMenuRunsARowsMenuItem() {
    Mx58Engine m;
    m.play("teach");
    // The row key of an instruction contains its line number, so the number is read from the path
    // items and not assumed.
    const int ln = m.e.pathTools.items("").front().ln;
    // The key ends at the first blank and the rest is the menu path. Only ">" separates labels, so
    // "1000 mm/s" stays in one piece.
    m.play("tree-menu ins:" + std::to_string(ln) + " Modify instruction > Speed > 1000 mm/s");
    // value_or turns a missing argument into a plain mismatch, where reading an empty optional
    // directly would be undefined.
    QCOMPARE(m.e.paths.argOf(ln, MoveArg::speed).value_or(""), std::string("1000"));
    QCOMPARE(m.e.browser.tab, std::string(Browser::pathsTab));
    try {
      // The line is well formed, so it parses; it fails on being applied, because a target row has
      // a different menu from an instruction row.
      m.play("tree-menu tgt:P1 Modify instruction");
      QFAIL("a target's menu offered an instruction's item");
    } catch (const Error& ex) {
      QCOMPARE(std::string(ex.what()), std::string("Script line 1: the menu of tgt:P1 has no item \"Modify instruction\""));
    }
  }

  void copyAndPasteTakeRowKeys() {
    Mx58Engine m;
    // One copy serves both pastes, and neither paste names a row. The taught P1 and two copies
    // make three targets, the last named P1_3, so the second paste must avoid the name of the
    // first.
    m.play("teach\ncopy tgt:P1\npaste\npaste");
    QCOMPARE(m.e.program.targets.size(), std::size_t(3));
    QCOMPARE(m.e.program.targets.back().name, std::string("P1_3"));
  }

  void sceneAndToolActionsBuildTheCell() {
    Mx58Engine m;
    QTemporaryDir dir;
    const QString scene = dir.filePath("cell.json");
    QFile f(scene);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(R"([{"type": "conveyor", "name": "Belt", "cv": {"len": 1}}, {"type": "sensor", "name": "Gate"}])");
    // Closing flushes the text to disk before the scene action opens the file by its path.
    f.close();
    // The tool action takes a built-in name such as "pointer" as well as the path of a file, which
    // the missing.stl case below uses.
    m.play("scene " + scene.toStdString() + "\ntool pointer");
    QCOMPARE(m.e.sceneObjs.list.size(), std::size_t(2));
    // The objects keep the order of the file, so index 0 is the conveyor, the one entry written
    // with "cv" data.
    QVERIFY(m.e.sceneObjs.list[0]->cv);
    QCOMPARE(m.e.ctl.rb->tool.name, std::string("Pointer"));
    try {
      m.play("tool " + dir.filePath("missing.stl").toStdString());
      QFAIL("a missing tool file was read");
    } catch (const Error& ex) {
      // rfind with position 0 tests for a prefix. Just the fixed start is compared, as the rest of
      // the message describes the failed read.
      QVERIFY(std::string(ex.what()).rfind("Script line 1: Could not read the tool: ", 0) == 0);
    }
    try {
      m.play("tcp-from-3");  // the pointer is no imported tool
      QFAIL("three points started without an imported tool");
    } catch (const Error& ex) {
      QCOMPARE(std::string(ex.what()), std::string("Script line 1: no imported tool on the active robot"));
    }
  }

  void unknownLineExitsWithTwo() {
#ifndef VANTOR_STUDIO_PATH
    QSKIP("the studio is not built");
#else
    QTemporaryDir dir;
    const QString script = dir.filePath("bad.txt");
    QFile f(script);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("jog J1 +10\nsmile\n");
    f.close();
    QProcess studio;
    // NotRunning means that the process has ended; the exit code read next would mean nothing
    // while it was still running.
    QCOMPARE(runStudio(studio, {}, {"--screenshot", dir.filePath("s.png"), "--script", script}), QProcess::NotRunning);
    QCOMPARE(studio.exitCode(), 2);
    QVERIFY(studio.readAllStandardError().contains("Script line 2: unknown action \"smile\""));
    // The first line of the script is valid, yet no picture may be left behind: one unknown line
    // stops the run before the screenshot.
    QVERIFY(!QFile::exists(dir.filePath("s.png")));
#endif
  }

  void studioPlaysAScriptBeforeItsPicture() {
#ifndef VANTOR_STUDIO_PATH
    QSKIP("the studio is not built");
#else
    const QString xvfb = QStandardPaths::findExecutable("xvfb-run");
    // The studio needs a display to draw on, so a machine without a virtual one takes this exit
    // before any file is written or process started.
    if (xvfb.isEmpty()) VANTOR_QSKIP_ABSENT("xvfb-run is not installed");
    QTemporaryDir dir;
    const QString script = dir.filePath("jog.txt");
    QFile f(script);
    QVERIFY(f.open(QIODevice::WriteOnly));
    // The script mixes a robot action with pointer, key and menu input. Unlike the small test
    // window, the studio has a 3D view, so the menu line can open its menu without a click before
    // it.
    f.write("jog J1 +10\nclick 800 300\nkey I\ndrag 800 500 860 480\nmenu Settings > Show TCP frame\nwait 0.5\n");
    f.close();
    const QString shot = dir.filePath("studio.png");
    QProcess studio;
    QCOMPARE(runStudio(studio, xvfb, {"--screenshot", shot, "--after", "300", "--script", script}), QProcess::NotRunning);
    QCOMPARE(studio.exitCode(), 0);
    // A missing or unreadable file loads as a null image of size 0 × 0, so this one check covers
    // that the picture exists, decodes and has the full window size.
    QCOMPARE(QImage(shot).size(), QSize(1440, 900));
#endif
  }
};

// Constructed during static initialisation, before main() runs, so nothing else in the file has to
// call it.
static SuiteRegistration<ScreenshotScriptTest> registration;

}  // namespace vantor::gui

#include "screenshot_script_test.moc"
