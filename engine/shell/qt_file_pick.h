#pragma once
// The studio's Open dialog: a window-modal file dialog that answers when it closes, so the event
// loop keeps running (and the view keeps drawing) while the user looks for the file.
#include "engine/core/file_pick.h"

namespace vantor {

class QtFilePick : public FilePick {
public:
  void pick(std::string title, std::string filters, std::function<void(std::optional<std::string>)> done) override;
};

}  // namespace vantor
