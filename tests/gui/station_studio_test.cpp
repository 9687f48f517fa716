// The studio's station commands end to end, in the real studio under Xvfb: a new station is edited,
// saved with Ctrl+S, and opened again in a second run, which finds it as it was left; a station
// file given on the command line opens at start.
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include "tests/gui/gui_suite.h"
#include "tests/gui/studio_process.h"

namespace vantor::gui {

namespace {

// An unreadable file gives an empty array, which parses to an empty object, so a dump that was not
// written shows up as a failed comparison in the test.
QByteArray readAll(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The file is closed, and so flushed, when f leaves scope; the studio started next reads the whole
// script.
void writeText(const QString& path, const QByteArray& text) {
  QFile f(path);
  QVERIFY(f.open(QIODevice::WriteOnly));
  f.write(text);
}

}  // namespace

class StationStudioTest : public QObject {
  Q_OBJECT

private Q_SLOTS:
  // Each run feeds the next: the folder saved by the first is opened by the second, and the first
  // dump is both the reference for later ones and the content of the station file.
  void newEditSaveAndOpenAgain() {
#ifndef VANTOR_STUDIO_PATH
    QSKIP("the studio is not built");
#else
    const QString xvfb = QStandardPaths::findExecutable("xvfb-run");
    if (xvfb.isEmpty()) VANTOR_QSKIP_ABSENT("xvfb-run is not installed");
    QTemporaryDir dir;
    const QString stations = dir.filePath("stations");
    // Set before the first run, so that the studio processes store their stations in the temporary
    // folder.
    qputenv("VANTOR_STATIONS_DIR", stations.toUtf8());

    // The doubled backslash puts the two characters \n into the script; the studio types them as a
    // line break, as the program text compared below shows.
    writeText(dir.filePath("first.txt"), "new\ntype \"wait 0.5\\n\"\nkey Ctrl+S\nwait 0.5\n");
    QProcess first;
    QCOMPARE(runStudio(first, xvfb,
                       {"--screenshot", dir.filePath("first.png"), "--after", "200", "--script", dir.filePath("first.txt"),
                        "--dump", dir.filePath("first.json")}),
             QProcess::NotRunning);
    QCOMPARE(first.exitCode(), 0);
    const QStringList saved = QDir(stations).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    // Also guards saved[0], which needs a non-empty list.
    QCOMPARE(saved.size(), 1);
    const QJsonObject meta = QJsonDocument::fromJson(readAll(stations + "/" + saved[0] + "/meta.json")).object();
    QCOMPARE(meta["name"].toString(), QString("Station"));
    QVERIFY(meta["thumb"].toString().startsWith("data:image/jpeg;base64,"));

    // The folder's name is what the script's open command takes as the station.
    writeText(dir.filePath("second.txt"), ("open " + saved[0] + "\nsave-as Copy of it\nwait 0.3\n").toUtf8());
    QProcess second;
    QCOMPARE(runStudio(second, xvfb,
                       {"--screenshot", dir.filePath("second.png"), "--after", "200", "--script",
                        dir.filePath("second.txt"), "--dump", dir.filePath("second.json")}),
             QProcess::NotRunning);
    QCOMPARE(second.exitCode(), 0);
    QJsonObject before = QJsonDocument::fromJson(readAll(dir.filePath("first.json"))).object();
    QJsonObject after = QJsonDocument::fromJson(readAll(dir.filePath("second.json"))).object();
    QCOMPARE(after["robots"].toArray()[0].toObject()["prog"].toObject()["text"].toString(), QString("wait 0.5\n"));
    QCOMPARE(after["name"].toString(), QString("Copy of it"));
    // The name is the one difference allowed, so it is levelled before the whole dumps are
    // compared.
    after["name"] = before["name"];
    QCOMPARE(after, before);
    QCOMPARE(QDir(stations).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size(), 2);

    // The saved station as a file, opened at start as a double-click on it does.
    const QString file = dir.filePath("cell.station");
    // The name in meta differs from the one inside data, which shows that meta decides.
    writeText(file, "{\"meta\":{\"name\":\"From a colleague\"},\"data\":" + readAll(dir.filePath("first.json")) + "}");
    // This script opens nothing, so the station in the third dump can only come from the command
    // line.
    writeText(dir.filePath("third.txt"), "wait 0.2\n");
    QProcess third;
    QCOMPARE(runStudio(third, xvfb,
                       {file, "--screenshot", dir.filePath("third.png"), "--after", "200", "--script",
                        dir.filePath("third.txt"), "--dump", dir.filePath("third.json")}),
             QProcess::NotRunning);
    QCOMPARE(third.exitCode(), 0);
    QJsonObject opened = QJsonDocument::fromJson(readAll(dir.filePath("third.json"))).object();
    QCOMPARE(opened["name"].toString(), QString("From a colleague"));
    opened["name"] = before["name"];
    QCOMPARE(opened, before);
    qunsetenv("VANTOR_STATIONS_DIR");
#endif
  }
};

static SuiteRegistration<StationStudioTest> registration;

}  // namespace vantor::gui

#include "station_studio_test.moc"
