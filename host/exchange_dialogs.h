#pragma once
// The system dialogs behind the file exchange commands. They are asked from the host's command
// threads and answer when the user has chosen: the studio's implementation shows them on the
// window's thread while the command thread waits; tests answer from a script.
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace vantor {

struct FileFilter {
  std::string name;                   // "URDF file", "All files"
  std::vector<std::string> patterns;  // "*.urdf", "*"
};

struct SaveRequest {
  std::string title;
  std::string suggestedName;
  std::vector<FileFilter> filters;  // the first is selected
};

class SaveDialog {
public:
  virtual ~SaveDialog() = default;
  // The path the user chose; nothing when the dialog was cancelled.
  virtual std::optional<std::filesystem::path> ask(const SaveRequest& request) = 0;
};

class FolderDialog {
public:
  virtual ~FolderDialog() = default;
  // The folders the user chose, in the order the dialog gives them; none when cancelled.
  virtual std::vector<std::filesystem::path> chooseFolders(const std::string& title) = 0;
};

}  // namespace vantor
