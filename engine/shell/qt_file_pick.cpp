/*
 * Opens a file dialog without blocking, reads the chosen file through io_ and passes the result to
 * done; nullopt means the dialog was dismissed.
 */
#include "engine/shell/qt_file_pick.h"

#include <QApplication>
#include <QFileDialog>

namespace vantor {

void QtFilePick::pick(std::string title, std::string filters, std::function<void(std::optional<PickedFile>)> done) {
  auto* dialog = new QFileDialog(QApplication::activeWindow(), QString::fromStdString(title), {},
                                 QString::fromStdString(filters));
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  dialog->setFileMode(QFileDialog::ExistingFile);
  dialog->setAcceptMode(QFileDialog::AcceptOpen);
  // This object must outlive the dialog, since io_ is reached through it when a file is selected.
  QObject::connect(dialog, &QFileDialog::fileSelected, dialog, [this, done](const QString& path) {
    io_.then([path = path.toStdString()] { return readPickedFile(path); },
             [done](PickedFile file) {
               if (done) done(std::move(file));
             });
  });
  QObject::connect(dialog, &QFileDialog::rejected, dialog, [done] { if (done) done(std::nullopt); });
  dialog->open();
}

}  // namespace vantor
