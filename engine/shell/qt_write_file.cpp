/*
 * Writes a whole buffer to a file in one replace-or-fail step and returns the outcome as a value.
 */
#include "engine/shell/qt_write_file.h"

#include <QSaveFile>

namespace vantor {

FileOfferOutcome writeOfferedFile(const QString& path, const std::string& data) {
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly)) return FileOfferOutcome::failed(file.errorString().toStdString());
  // A short write fails here before commit(), so the target keeps its old content.
  if (file.write(data.data(), static_cast<qint64>(data.size())) != static_cast<qint64>(data.size()) ||
      !file.commit())
    return FileOfferOutcome::failed(file.errorString().toStdString());
  return FileOfferOutcome::saved(path.toStdString());
}

}  // namespace vantor
