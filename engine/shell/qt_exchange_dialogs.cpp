#include "engine/shell/qt_exchange_dialogs.h"

#include <future>
#include <memory>
#include <mutex>

#include <QAbstractItemView>
#include <QApplication>
#include <QEventLoop>
#include <QFileDialog>
#include <QListView>
#include <QThread>
#include <QTreeView>

namespace vantor {

namespace {

// The answer a waiting command thread gets: the first one given, or the default (cancelled) when
// every holder lets go without one, as when the application quits with the dialog open or before
// it could open it.
template <class T>
class DialogReply {
public:
  ~DialogReply() { give(T{}); }
  void give(T value) {
    std::call_once(given_, [&] { promise_.set_value(std::move(value)); });
  }
  std::future<T> future() { return promise_.get_future(); }

private:
  std::promise<T> promise_;
  std::once_flag given_;
};

// The dialog opened by open(reply) on the window's thread, its answer awaited on this one. On the
// window's thread itself the wait runs a local event loop instead, which keeps the window live.
template <class T, class Open>
T askOnWindowThread(Open open) {
  auto reply = std::make_shared<DialogReply<T>>();
  std::future<T> answer = reply->future();
  if (QThread::currentThread() == qApp->thread()) {
    QEventLoop loop;
    open(reply, &loop);
    reply.reset();
    loop.exec();
    return answer.get();
  }
  QMetaObject::invokeMethod(qApp, [reply, open]() mutable { open(std::move(reply), nullptr); }, Qt::QueuedConnection);
  reply.reset();
  return answer.get();
}

// A window-modal dialog that deletes itself when it closes and is closed when the application quits.
QFileDialog* newFileDialog(const QString& title) {
  auto* dialog = new QFileDialog(QApplication::activeWindow(), title);
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  QObject::connect(qApp, &QCoreApplication::aboutToQuit, dialog, &QFileDialog::reject);
  return dialog;
}

// Ends a local wait (when there is one) once the dialog is gone.
void endLoopWith(QFileDialog* dialog, QEventLoop* loop) {
  if (loop) QObject::connect(dialog, &QObject::destroyed, loop, &QEventLoop::quit);
}

QString filterText(const FileFilter& filter) {
  QStringList patterns;
  for (const std::string& p : filter.patterns) patterns << QString::fromStdString(p);
  return QString::fromStdString(filter.name) + " (" + patterns.join(' ') + ")";
}

}  // namespace

std::optional<std::filesystem::path> QtSaveDialog::ask(const SaveRequest& request) {
  using Answer = std::optional<std::filesystem::path>;
  return askOnWindowThread<Answer>([request](std::shared_ptr<DialogReply<Answer>> reply, QEventLoop* loop) {
    QFileDialog* dialog = newFileDialog(QString::fromStdString(request.title));
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->setFileMode(QFileDialog::AnyFile);
    QStringList filters;
    for (const FileFilter& f : request.filters) filters << filterText(f);
    dialog->setNameFilters(filters);
    dialog->selectFile(QString::fromStdString(request.suggestedName));
    QObject::connect(dialog, &QFileDialog::fileSelected, dialog,
                     [reply](const QString& path) { reply->give(std::filesystem::path(path.toStdString())); });
    QObject::connect(dialog, &QDialog::rejected, dialog, [reply] { reply->give(std::nullopt); });
    endLoopWith(dialog, loop);
    dialog->open();
  });
}

std::vector<std::filesystem::path> QtFolderDialog::chooseFolders(const std::string& title) {
  using Answer = std::vector<std::filesystem::path>;
  return askOnWindowThread<Answer>([title](std::shared_ptr<DialogReply<Answer>> reply, QEventLoop* loop) {
    QFileDialog* dialog = newFileDialog(QString::fromStdString(title));
    dialog->setFileMode(QFileDialog::Directory);
    dialog->setOption(QFileDialog::DontUseNativeDialog, true);
    dialog->setOption(QFileDialog::ShowDirsOnly, true);
    // The list and detail views of the folder contents; the side bar of places stays single.
    for (const char* name : {"listView", "treeView"})
      if (auto* view = dialog->findChild<QAbstractItemView*>(name))
        view->setSelectionMode(QAbstractItemView::ExtendedSelection);
    QObject::connect(dialog, &QFileDialog::filesSelected, dialog, [reply](const QStringList& paths) {
      Answer folders;
      for (const QString& p : paths) folders.emplace_back(p.toStdString());
      reply->give(std::move(folders));
    });
    QObject::connect(dialog, &QDialog::rejected, dialog, [reply] { reply->give({}); });
    endLoopWith(dialog, loop);
    dialog->open();
  });
}

}  // namespace vantor
