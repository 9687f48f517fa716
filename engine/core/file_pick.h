#pragma once
// Asking the user for a file to open: the studio shows its Open dialog and reads the chosen file
// off the engine's thread; tests script the answer. The answer arrives later, on the engine's
// thread: the file read whole, or nothing when cancelled.
#include <functional>
#include <optional>
#include <string>

namespace vantor {

struct PickedFile {
  std::string path;
  std::string data;   // the whole file
  std::string error;  // why it could not be read (data is empty then); empty when it was
};

// Reads the file at path whole; a file that cannot be read gives "Could not read {path}".
PickedFile readPickedFile(const std::string& path);

class FilePick {
public:
  virtual ~FilePick() = default;
  // filters as the dialog shows them, e.g. "Programs (*.json *.txt *.mod)".
  virtual void pick(std::string title, std::string filters, std::function<void(std::optional<PickedFile>)> done) = 0;
};

}  // namespace vantor
