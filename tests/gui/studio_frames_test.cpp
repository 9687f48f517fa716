// The studio under Xvfb as the screenshot runs see it: the frame times --frames writes, and the 3D
// view in the picture while the arm moves with the Readouts drawer open (whose progress bars repaint
// the window from inside the view's frame).
#include <array>
#include <memory>
#include <set>

#include <QFile>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include "tests/gui/gui_suite.h"
#include "tests/gui/studio_process.h"

namespace vantor::gui {

namespace {

QString writeFile(const QTemporaryDir& dir, const QString& name, const QByteArray& text) {
  const QString path = dir.filePath(name);
  QFile f(path);
  if (f.open(QIODevice::WriteOnly)) f.write(text);
  return path;
}

// Distinct colours in the 3D view's part of a 1440 × 900 picture of the window (from x = 100,
// between the ribbon and the drawer), sampled every 7 pixels: 1 for a blank view.
size_t viewColours(const QImage& shot) {
  std::set<QRgb> colours;
  for (int y = 150; y < 600; y += 7)
    for (int x = 100; x < 1350; x += 7) colours.insert(shot.pixel(x, y));
  return colours.size();
}

}  // namespace

class StudioFramesTest : public QObject {
  Q_OBJECT

private Q_SLOTS:
  void framesNeedAScreenshot() {
#ifndef VANTOR_STUDIO_PATH
    QSKIP("the studio is not built");
#else
    QTemporaryDir dir;
    QProcess studio;
    QCOMPARE(runStudio(studio, {}, {"--frames", dir.filePath("f.txt")}), QProcess::NotRunning);
    QCOMPARE(studio.exitCode(), 2);
    QVERIFY(studio.readAllStandardError().contains("--frames needs --screenshot"));
    QVERIFY(!QFile::exists(dir.filePath("f.txt")));
#endif
  }

  void framesAndPicturesOfTheMovingArm() {
#ifndef VANTOR_STUDIO_PATH
    QSKIP("the studio is not built");
#else
    const QString xvfb = QStandardPaths::findExecutable("xvfb-run");
    if (xvfb.isEmpty()) QSKIP("xvfb-run is not installed");
    QTemporaryDir dir;
    const QString script = writeFile(dir, "move.txt", "jog J1 +60\njog J2 +30\nwait 1\n");
    // One run writes its frame times, one cannot, and three picture the arm with the drawer open:
    // all at once, each under its own X server.
    constexpr int pictures = 3;
    std::array<QProcess, 2 + pictures> runs;
    const QString frames = dir.filePath("frames.txt"), unwritable = dir.filePath("no/such/folder/frames.txt");
    startStudio(runs[0], xvfb, {"--screenshot", dir.filePath("s0.png"), "--after", "300", "--script", script, "--frames", frames});
    startStudio(runs[1], xvfb, {"--screenshot", dir.filePath("s1.png"), "--after", "0", "--frames", unwritable});
    for (int i = 0; i < pictures; ++i)
      startStudio(runs[2 + i], xvfb, {"--screenshot", dir.filePath(QString("p%1.png").arg(i)), "--after", "300", "--drawer",
                                      "readouts", "--script", script});
    for (QProcess& run : runs) QVERIFY(run.waitForFinished(120000));

    QCOMPARE(runs[0].exitCode(), 0);
    QFile file(frames);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = file.readAll().split('\n');
    QVERIFY(lines.last().isEmpty());  // every number ends its line
    double total = 0;
    for (qsizetype i = 0; i + 1 < lines.size(); ++i) {
      bool ok = false;
      const double ms = lines[i].toDouble(&ok);
      QVERIFY2(ok && ms > 0 && ms < 10000, lines[i].constData());
      total += ms;
    }
    // Frames from boot to the picture: the 0.3 s after boot and the script's second at least, and
    // more than a few of them (a frame takes ~100 ms on a loaded software rasteriser).
    QVERIFY2(lines.size() - 1 >= 5, QByteArray::number(lines.size() - 1).constData());
    QVERIFY2(total >= 1200, QByteArray::number(total).constData());

    QCOMPARE(runs[1].exitCode(), 1);
    QVERIFY(runs[1].readAllStandardError().contains("Cannot write the frame times to"));
    QCOMPARE(QImage(dir.filePath("s1.png")).size(), QSize(1440, 900));

    for (int i = 0; i < pictures; ++i) {
      QCOMPARE(runs[2 + i].exitCode(), 0);
      const QImage shot(dir.filePath(QString("p%1.png").arg(i)));
      QCOMPARE(shot.size(), QSize(1440, 900));
      QVERIFY2(viewColours(shot) > 50, QByteArray::number(static_cast<qulonglong>(viewColours(shot))).constData());
    }
#endif
  }
};

static SuiteRegistration<StudioFramesTest> registration;

}  // namespace vantor::gui

#include "studio_frames_test.moc"
