// The file exchange's dialogs in the studio: asked from a command thread, shown on the window's
// thread with the request's title and filters, answered back to the waiting thread.
#include <future>

#include <QAbstractItemView>
#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>

#include "engine/shell/qt_exchange_dialogs.h"
#include "host/file_exchange.h"
#include "tests/gui/gui_suite.h"

namespace vantor::gui {

namespace {

// The file dialog that is showing, once the window's thread has opened it.
QFileDialog* shownDialog() {
  QFileDialog* shown = nullptr;
  (void)QTest::qWaitFor([&] {  // a dialog that never shows is null, which the caller checks
    for (QWidget* w : QApplication::topLevelWidgets())
      if (auto* d = qobject_cast<QFileDialog*>(w); d && d->isVisible()) shown = d;
    return shown != nullptr;
  });
  return shown;
}

// The answer of a dialog asked on another thread, the window's events running meanwhile.
template <class T>
T awaited(std::future<T>& answer) {
  // get() on an answer that never comes would hang the suite: fail it instead.
  if (!QTest::qWaitFor([&] { return answer.wait_for(std::chrono::seconds(0)) == std::future_status::ready; }))
    qFatal("the dialog never answered");
  return answer.get();
}

}  // namespace

class ExchangeDialogsTest : public QObject {
  Q_OBJECT
private Q_SLOTS:
  void saveShowsTheRequestAndAnswersTheCommandThread() {
    QTemporaryDir dir;
    QtSaveDialog dialog;
    const SaveRequest request = saveRequestFor("robot.urdf");
    auto saved = std::async(std::launch::async, [&] { return dialog.ask(request); });
    QFileDialog* shown = shownDialog();
    QVERIFY(shown);
    QCOMPARE(shown->windowTitle(), QString("Save"));
    QCOMPARE(shown->nameFilters(), (QStringList{"URDF file (*.urdf)", "All files (*)"}));
    QCOMPARE(shown->acceptMode(), QFileDialog::AcceptSave);
    // What the user types over the suggested name.
    QLineEdit* name = shown->findChild<QLineEdit*>("fileNameEdit");
    QVERIFY(name);
    QCOMPARE(name->text(), QString("robot.urdf"));
    name->setText(dir.filePath("arm.urdf"));
    QMetaObject::invokeMethod(shown, "accept", Qt::DirectConnection);
    const auto path = awaited(saved);
    QVERIFY(path);
    QCOMPARE(QString::fromStdString(path->string()), dir.filePath("arm.urdf"));

    auto cancelled = std::async(std::launch::async, [&] { return dialog.ask(request); });
    QVERIFY(shownDialog());
    shownDialog()->reject();
    QVERIFY(!awaited(cancelled));
  }

  void foldersAllowSeveralAndADialogClosedUnderTheUserCancels() {
    QTemporaryDir dir;
    QVERIFY(QDir(dir.path()).mkpath("arm_a") && QDir(dir.path()).mkpath("arm_b"));
    QtFolderDialog dialog;
    auto picked = std::async(std::launch::async, [&] { return dialog.chooseFolders("Choose robot folders (Ctrl+click for several)"); });
    QFileDialog* shown = shownDialog();
    QVERIFY(shown);
    QCOMPARE(shown->windowTitle(), QString("Choose robot folders (Ctrl+click for several)"));
    QCOMPARE(shown->fileMode(), QFileDialog::Directory);
    auto* list = shown->findChild<QAbstractItemView*>("listView");
    QVERIFY(list);
    QCOMPARE(list->selectionMode(), QAbstractItemView::ExtendedSelection);
    // Both folders selected in the list, as with Ctrl+click.
    shown->setDirectory(dir.path());
    QModelIndex a, b;
    QVERIFY(QTest::qWaitFor([&] {
      const QModelIndex root = list->rootIndex();
      for (int row = 0; row < list->model()->rowCount(root); ++row) {
        const QModelIndex i = list->model()->index(row, 0, root);
        if (i.data().toString() == "arm_a") a = i;
        if (i.data().toString() == "arm_b") b = i;
      }
      return a.isValid() && b.isValid();
    }));
    list->setFocus();
    list->selectionModel()->select(a, QItemSelectionModel::Select | QItemSelectionModel::Rows);
    list->selectionModel()->select(b, QItemSelectionModel::Select | QItemSelectionModel::Rows);
    QMetaObject::invokeMethod(shown, "accept", Qt::DirectConnection);
    const std::vector<std::filesystem::path> folders = awaited(picked);
    QCOMPARE(folders.size(), std::size_t(2));
    QCOMPARE(QString::fromStdString(folders[0].filename().string()), QString("arm_a"));
    QCOMPARE(QString::fromStdString(folders[1].filename().string()), QString("arm_b"));

    auto dropped = std::async(std::launch::async, [&] { return dialog.chooseFolders("Choose"); });
    QVERIFY(shownDialog());
    delete shownDialog();
    QVERIFY(awaited(dropped).empty());
  }
};

static SuiteRegistration<ExchangeDialogsTest> registration;

}  // namespace vantor::gui

#include "exchange_dialogs_test.moc"
