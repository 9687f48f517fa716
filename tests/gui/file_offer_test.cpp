// Files the studio writes land whole or not at all; the Open dialog reads on a worker thread and
// answers on the engine's thread.
#include <thread>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QTemporaryDir>
#include <QTest>

#include "engine/core/queue_executor.h"
#include "engine/shell/qt_write_file.h"
#include "engine/shell/qt_file_pick.h"
#include "tests/gui/gui_suite.h"

namespace vantor::gui {

namespace {

// Jobs run on a thread of their own; the test records which thread did the file work.
struct WorkerRig {
  // Declared before io, which refers to both executor and threads, so that they exist first and
  // outlive it.
  QueueExecutor executor;
  std::vector<std::thread> threads;
  // One new thread for each job, so the size of threads is also the number of jobs started.
  BackgroundIo io{executor, [this](std::function<void()> job) { threads.emplace_back(std::move(job)); }};
  // Joining here, before any member is destroyed, lets a running job still use them; destroying a
  // std::thread that is still joinable would end the program.
  ~WorkerRig() {
    for (std::thread& t : threads) t.join();
  }
  // The open file dialog, answered with path.
  static void answerDialog(const QString& path) {
    QFileDialog* dialog = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
      if (auto* d = qobject_cast<QFileDialog*>(w); d && d->isVisible()) dialog = d;
    QVERIFY(dialog);
    dialog->selectFile(path);
    // Called by name through the meta-object because accept() is protected in QFileDialog. The
    // direct connection runs it before this line returns.
    QMetaObject::invokeMethod(dialog, "accept", Qt::DirectConnection);
  }
};

}  // namespace

// Checks writing and opening against real files in a temporary folder. The write is called
// directly; the read goes through QtFilePick on a WorkerRig, whose executor the test itself has to
// run to receive the answer.
class FileOfferTest : public QObject {
  Q_OBJECT
private Q_SLOTS:
  // The outcome's text depends on its status: the path written when saved, a reason when failed.
  // The second write fails because its parent folders don't exist, and it must leave no file
  // behind.
  void writesTheWholeFileOrReportsWhyNot() {
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath("cell.program.json");
    FileOfferOutcome saved = writeOfferedFile(path, "{\"text\": \"home\"}");
    QVERIFY(saved.status == FileOfferOutcome::Status::saved);
    QCOMPARE(QString::fromStdString(saved.text), path);
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), QByteArray("{\"text\": \"home\"}"));

    FileOfferOutcome failed = writeOfferedFile(dir.filePath("missing/folder/x.txt"), "data");
    QVERIFY(failed.status == FileOfferOutcome::Status::failed);
    QVERIFY(!failed.text.empty());
    QVERIFY(!QFile::exists(dir.filePath("missing/folder/x.txt")));
  }

  void theOpenDialogReadsOnAWorkerAndAnswersOnTheEnginesThread() {
    QTemporaryDir dir;
    const QString path = dir.filePath("cell.program.json");
    WorkerRig rig;
    const std::thread::id engineThread = std::this_thread::get_id();
    // Written without rig.io, so the single thread counted at the end is the dialog's read.
    QVERIFY(writeOfferedFile(path, "{\"text\": \"home\"}").status == FileOfferOutcome::Status::saved);

    QtFilePick pick(rig.io);
    std::optional<PickedFile> opened;
    pick.pick("Open a program", "Programs (*.json)", [&](std::optional<PickedFile> f) { opened = std::move(f); });
    WorkerRig::answerDialog(path);
    // The answer waits in the executor until this thread runs it, so opened is set here and not on
    // the worker.
    QVERIFY(rig.executor.runUntil([&] { return opened.has_value(); }));
    QCOMPARE(QString::fromStdString(opened->data), QString("{\"text\": \"home\"}"));
    QVERIFY(opened->error.empty());
    QCOMPARE(rig.threads.size(), std::size_t(1));
    // The thread is joined only when rig is destroyed, so its id is still valid here.
    QVERIFY(rig.threads[0].get_id() != engineThread);
  }
};

static SuiteRegistration<FileOfferTest> registration;

}  // namespace vantor::gui

#include "file_offer_test.moc"
