#pragma once
// A FilePick for tests and the headless tool: answers at once from a queue of scripted paths, read
// on the calling thread (cancelled when the queue is empty), and remembers every title it was asked with.
#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/file_pick.h"

namespace vantor {

class ScriptedFilePick : public FilePick {
public:
  void pick(std::string title, std::string filters, std::function<void(std::optional<PickedFile>)> done) override;

  void answer(std::optional<std::string> path) { answers_.push_back(std::move(path)); }
  const std::vector<std::string>& asked() const { return asked_; }

private:
  std::deque<std::optional<std::string>> answers_;
  std::vector<std::string> asked_;
};

}  // namespace vantor
