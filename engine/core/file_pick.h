#pragma once
// Asking the user for a file to open: the studio shows its Open dialog; tests script the answer.
// The answer arrives later, on the engine's thread: the chosen path, or nothing when cancelled.
#include <functional>
#include <optional>
#include <string>

namespace vantor {

class FilePick {
public:
  virtual ~FilePick() = default;
  // filters as the dialog shows them, e.g. "Programs (*.json *.txt *.mod)".
  virtual void pick(std::string title, std::string filters, std::function<void(std::optional<std::string>)> done) = 0;
};

}  // namespace vantor
