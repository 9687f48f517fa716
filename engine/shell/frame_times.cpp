/*
 * Formats the recorded periods with two decimals, so 16.667 becomes the line "16.67", and saves
 * them through QSaveFile, which replaces the target at commit.
 */
#include "engine/shell/frame_times.h"

#include <QSaveFile>
#include <QString>

namespace vantor {

std::string FrameTimes::write(const QString& path) const {
  QByteArray text;
  for (double ms : times_) text += QByteArray::number(ms, 'f', 2) + '\n';
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size() || !file.commit())
    return "Cannot write the frame times to " + path.toStdString() + ": " + file.errorString().toStdString();
  return {};
}

}  // namespace vantor
