#pragma once
// The studio's Save-as dialog: a window-modal file dialog with the suggested name; the file is
// written on a worker thread through a temporary file renamed into place, so a failed write never
// leaves half a file.
#include <QString>

#include "engine/core/file_offer.h"
#include "engine/shell/background_io.h"

namespace vantor {

// Writes data to path through a temporary file renamed into place: saved with the path, or failed
// with the system's reason (the previous file, if any, untouched).
FileOfferOutcome writeOfferedFile(const QString& path, const std::string& data);

class QtFileOffer : public FileOffer {
public:
  explicit QtFileOffer(BackgroundIo io) : io_(std::move(io)) {}
  void offer(std::string name, std::string data, std::string type, std::function<void(FileOfferOutcome)> done) override;

private:
  BackgroundIo io_;
};

}  // namespace vantor
