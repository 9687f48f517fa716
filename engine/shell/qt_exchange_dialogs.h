#pragma once
// The file exchange's dialogs in the studio. The host asks them from its command threads; they open
// on the window's thread, window-modal, so the event loop keeps running (and the view keeps
// drawing) while the command thread waits for the user. A dialog the application closes under
// the user counts as cancelled.
#include "host/exchange_dialogs.h"

namespace vantor {

class QtSaveDialog : public SaveDialog {
public:
  std::optional<std::filesystem::path> ask(const SaveRequest& request) override;
};

// Qt's own folder dialog (the platform's cannot pick several folders) with several selections
// allowed in its folder views.
class QtFolderDialog : public FolderDialog {
public:
  std::vector<std::filesystem::path> chooseFolders(const std::string& title) override;
};

}  // namespace vantor
