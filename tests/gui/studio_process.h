#pragma once
// Runs the built studio as a separate process, for the tests that look at what it saves or prints.
#include <QProcess>
#include <QStringList>
#include <QTest>

// Stops the test where an input of the machine is absent (xvfb-run): skipped with the reason, or
// failed under CI, where every input is installed, as the GoogleTest suites do.
#define VANTOR_QSKIP_ABSENT(reason)                          \
  do {                                                       \
    if (!qEnvironmentVariableIsSet("CI")) QSKIP(reason);     \
    QFAIL(reason " (and CI is set)");                        \
  } while (false)

#ifdef VANTOR_STUDIO_PATH
namespace vantor::gui {

// Starts the studio with args; xvfb is the xvfb-run executable, or empty to run it on the test's own
// platform.
inline void startStudio(QProcess& studio, const QString& xvfb, const QStringList& args) {
  QStringList all = {VANTOR_STUDIO_PATH};
  all += args;
  if (xvfb.isEmpty()) {
    studio.start(all.takeFirst(), all);
  } else {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove("QT_QPA_PLATFORM");
    studio.setProcessEnvironment(env);
    studio.start(xvfb, QStringList{"-a", "-s", "-screen 0 1600x1000x24"} + all);
  }
}

// Runs the studio with args and waits for it (at most two minutes). Answers the process state
// after the wait.
inline QProcess::ProcessState runStudio(QProcess& studio, const QString& xvfb, const QStringList& args) {
  startStudio(studio, xvfb, args);
  studio.waitForFinished(120000);
  return studio.state();
}

}  // namespace vantor::gui
#endif
