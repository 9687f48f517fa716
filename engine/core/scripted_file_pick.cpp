/*
 * Logs the title and answers before returning; a scripted empty path uses up its turn and reports
 * no file, like an empty queue.
 */
#include "engine/core/scripted_file_pick.h"

namespace vantor {

void ScriptedFilePick::pick(std::string title, std::string, std::function<void(std::optional<PickedFile>)> done) {
  asked_.push_back(std::move(title));
  std::optional<PickedFile> file;
  if (!answers_.empty()) {
    if (answers_.front()) file = readPickedFile(*answers_.front());
    answers_.pop_front();
  }
  if (done) done(std::move(file));
}

}  // namespace vantor
