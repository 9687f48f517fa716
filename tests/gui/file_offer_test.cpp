// The Save-as dialog's write: the whole file lands or none of it does.
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include "engine/shell/qt_file_offer.h"
#include "tests/gui/gui_suite.h"

namespace vantor::gui {

class FileOfferTest : public QObject {
  Q_OBJECT
private Q_SLOTS:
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
};

static SuiteRegistration<FileOfferTest> registration;

}  // namespace vantor::gui

#include "file_offer_test.moc"
