#pragma once
// The studio's Open dialog: a window-modal file dialog, so the event loop keeps running (and the
// view keeps drawing) while the user looks for the file; the chosen file is read on a worker thread.
#include "engine/core/file_pick.h"
#include "engine/shell/background_io.h"

namespace vantor {

class QtFilePick : public FilePick {
public:
  explicit QtFilePick(BackgroundIo io) : io_(std::move(io)) {}
  void pick(std::string title, std::string filters, std::function<void(std::optional<PickedFile>)> done) override;

private:
  BackgroundIo io_;
};

}  // namespace vantor
