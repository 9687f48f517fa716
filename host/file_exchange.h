#pragma once
// The host's file exchange with the user's file system: save_file and save_bytes write where the
// user chooses in the Save dialog; pick_robot_folders lists the robot files of the folders the user
// picks, and read_picked_file reads those files and nothing outside the picked folders.
#include <cstddef>
#include <string>

#include "host/command_table.h"
#include "host/exchange_dialogs.h"
#include "host/picked_folders.h"
#include "host/robot_files.h"

namespace vantor {

// One per process: the picked folders live as long as it does.
struct FileExchange {
  SaveDialog& saveDialog;
  FolderDialog& folderDialog;
  PickedFolders picked{};
  std::size_t robotFileLimit = ROBOT_FILE_LIMIT;
};

// The Save dialog for a suggested name (its file name part): titled "Save", offering "<EXT> file" for the name's
// extension first (when it has one) and "All files".
SaveRequest saveRequestFor(const std::string& name);

// The name save_bytes saves under: the x-name header when it is there and made only of printable
// ASCII and tabs, else "file.bin".
std::string rawFileName(const Request& request);

// save_file { name, contents }, save_bytes (raw body, header x-name) → the chosen path, null when
// cancelled; pick_robot_folders → [{ path, abs, size }]; read_picked_file { path } → the file's bytes.
// exchange must outlive the table.
void addFileExchangeCommands(CommandTable& table, FileExchange& exchange);

}  // namespace vantor
