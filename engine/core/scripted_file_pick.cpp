#include "engine/core/scripted_file_pick.h"

namespace vantor {

void ScriptedFilePick::pick(std::string title, std::string, std::function<void(std::optional<std::string>)> done) {
  asked_.push_back(std::move(title));
  std::optional<std::string> path;
  if (!answers_.empty()) {
    path = std::move(answers_.front());
    answers_.pop_front();
  }
  if (done) done(std::move(path));
}

}  // namespace vantor
