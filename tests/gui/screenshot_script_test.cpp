// The screenshot scripts: every action and the bad lines read by the parser, the actions applied to
// an engine with the MX58, and the studio playing a script under Xvfb before its picture.
#include <cmath>

#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include "engine/app/engine.h"
#include "engine/core/error.h"
#include "engine/core/pose.h"
#include "engine/shell/screenshot_script.h"
#include "tests/gui/gui_suite.h"
#include "tests/gui/operator_fixture.h"
#include "tests/gui/studio_process.h"

namespace vantor::gui {

namespace {

std::string parseError(const std::string& script) {
  try {
    parseScreenshotScript(script);
  } catch (const Error& ex) {
    return ex.what();
  }
  return "(no error)";
}

struct Mx58Engine {
  Engine e;
  Mx58Engine() { e.app.addRobot(mx58(), true); }

  void play(const std::string& script) {
    for (const ScriptAction& a : parseScreenshotScript(script)) applyScriptAction(e, a);
  }
  // Main-loop frames, the program before the controller, until both are at rest (a minute at most).
  void settle(double dt = 0.01) {
    for (int i = 0; i < 6000 && (e.ctl.motion || e.exec.state != RunState::stopped); ++i) {
      e.exec.update(dt);
      e.ctl.update(dt);
    }
  }
};

}  // namespace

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
    QVERIFY(actions[1].kind == K::jog && actions[1].joint == 6 && actions[1].amount == -2.5 && actions[1].line == 3);
    QVERIFY(actions[2].kind == K::teach && actions[2].line == 5);
    QVERIFY(actions[3].kind == K::type);
    QCOMPARE(actions[3].text, std::string("movej P1\nwait 0.5 \"x\" \\"));
    QVERIFY(actions[4].kind == K::run);
    QVERIFY(actions[5].kind == K::theme && actions[5].text == "dark" && actions[5].line == 8);
    QVERIFY(actions[6].kind == K::wait && actions[6].seconds == 2 && actions[6].line == 9);
    QVERIFY(parseScreenshotScript("").empty());
  }

  void badLinesNameTheirLine() {
    const std::string jogUsage = "expected \"jog J<joint> <step>\", e.g. \"jog J1 +10\"";
    const std::pair<std::string, std::string> cases[] = {
        {"wait 1\nfly away", "Script line 2: unknown action \"fly away\" (known: jog, teach, type, run, theme, wait)"},
        {"jog", "Script line 1: " + jogUsage},
        {"jog J0 10", "Script line 1: " + jogUsage},
        {"jog X1 10", "Script line 1: " + jogUsage},
        {"jog J1 ten", "Script line 1: " + jogUsage},
        {"jog J1 +-10", "Script line 1: " + jogUsage},
        {"jog J1 nan", "Script line 1: " + jogUsage},
        {"jog J1 10 20", "Script line 1: " + jogUsage},
        {"teach now", "Script line 1: \"teach\" takes nothing after it"},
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
    };
    for (const auto& [script, message] : cases) {
      const std::string got = parseError(script);
      QVERIFY2(got == message, (script + " → " + got).c_str());
    }
  }

  void jogStepsTheFirstJointByTenDegrees() {
    Mx58Engine m;
    RobotInstance& rb = *m.e.ctl.rb;
    const int j1 = rb.groupDofs()[0];
    const std::vector<double> q0 = rb.q;
    m.play("jog J1 +10");
    m.settle();
    QVERIFY(std::abs(rb.q[j1] - q0[j1] - rad(10)) < 1e-6);
    for (size_t d = 0; d < q0.size(); ++d)
      if (static_cast<int>(d) != j1) QVERIFY(std::abs(rb.q[d] - q0[d]) < 1e-9);
    try {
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
    m.play("teach\njog J1 -20");
    m.settle();
    QCOMPARE(m.e.program.text, std::string("movel P1 speed=200 fine wobj=wobj0"));
    QVERIFY(m.e.program.target("P1") != nullptr);
    // Typed after the taught line, then run: the arm goes back to the taught pose.
    m.play("type \"\\nmovej P1\"\nrun");
    QCOMPARE(m.e.program.text, std::string("movel P1 speed=200 fine wobj=wobj0\nmovej P1"));
    m.settle();
    QVERIFY(std::abs(rb.q[j1] - home) < 1e-3);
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
    QCOMPARE(runStudio(studio, {}, {"--screenshot", dir.filePath("s.png"), "--script", script}), QProcess::NotRunning);
    QCOMPARE(studio.exitCode(), 2);
    QVERIFY(studio.readAllStandardError().contains("Script line 2: unknown action \"smile\""));
    QVERIFY(!QFile::exists(dir.filePath("s.png")));
#endif
  }

  void studioPlaysAScriptBeforeItsPicture() {
#ifndef VANTOR_STUDIO_PATH
    QSKIP("the studio is not built");
#else
    const QString xvfb = QStandardPaths::findExecutable("xvfb-run");
    if (xvfb.isEmpty()) VANTOR_QSKIP_ABSENT("xvfb-run is not installed");
    QTemporaryDir dir;
    const QString script = dir.filePath("jog.txt");
    QFile f(script);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("jog J1 +10\nwait 0.5\n");
    f.close();
    const QString shot = dir.filePath("studio.png");
    QProcess studio;
    QCOMPARE(runStudio(studio, xvfb, {"--screenshot", shot, "--after", "300", "--script", script}), QProcess::NotRunning);
    QCOMPARE(studio.exitCode(), 0);
    QCOMPARE(QImage(shot).size(), QSize(1440, 900));
#endif
  }
};

static SuiteRegistration<ScreenshotScriptTest> registration;

}  // namespace vantor::gui

#include "screenshot_script_test.moc"
