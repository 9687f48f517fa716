/*
 * Opens a save dialog without blocking, hands the write to io_ once a path is chosen, and reports
 * saved, failed or cancelled through done.
 */
#include "engine/shell/qt_file_offer.h"

#include <QApplication>
#include <QFileDialog>
#include <QSaveFile>

namespace vantor {

FileOfferOutcome writeOfferedFile(const QString& path, const std::string& data) {
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly)) return FileOfferOutcome::failed(file.errorString().toStdString());
  // A short write counts as a failure too. The rename happens in commit(): returning before it
  // lets QSaveFile's destructor drop the temporary file and keep the old one.
  if (file.write(data.data(), static_cast<qint64>(data.size())) != static_cast<qint64>(data.size()) ||
      !file.commit())
    return FileOfferOutcome::failed(file.errorString().toStdString());
  return FileOfferOutcome::saved(path.toStdString());
}

void QtFileOffer::offer(std::string name, std::string data, std::string type,
                        std::function<void(FileOfferOutcome)> done) {
  auto* dialog = new QFileDialog(QApplication::activeWindow(), "Save as");
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  dialog->setAcceptMode(QFileDialog::AcceptSave);
  dialog->selectFile(QString::fromStdString(name));
  // The handler owns data until the dialog is deleted; it captures this as well, so the offer must
  // outlive the dialog.
  QObject::connect(dialog, &QFileDialog::fileSelected, dialog, [this, done, data = std::move(data)](const QString& path) {
    io_.then([path, data] { return writeOfferedFile(path, data); },
             [done](FileOfferOutcome outcome) {
               if (done) done(std::move(outcome));
             });
  });
  QObject::connect(dialog, &QFileDialog::rejected, dialog, [done] {
    if (done) done(FileOfferOutcome::cancelled());
  });
  dialog->open();
}

}  // namespace vantor
