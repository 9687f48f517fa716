#pragma once
// The file exchange dialogs for tests and the headless tool: they answer at once from queues of
// scripted answers (cancelled when a queue is empty) and remember what they were asked.
#include <deque>
#include <mutex>

#include "host/exchange_dialogs.h"

namespace vantor {

// Answers in the order they were scripted, and the questions in the order they came; asked from
// command threads, so behind a lock.
template <class Question, class Answer>
class AnswerScript {
public:
  Answer next(const Question& question) {
    std::lock_guard lock(mutex_);
    asked_.push_back(question);
    if (answers_.empty()) return Answer{};
    Answer a = std::move(answers_.front());
    answers_.pop_front();
    return a;
  }
  void answer(Answer a) {
    std::lock_guard lock(mutex_);
    answers_.push_back(std::move(a));
  }
  std::vector<Question> asked() const {
    std::lock_guard lock(mutex_);
    return asked_;
  }

private:
  mutable std::mutex mutex_;
  std::deque<Answer> answers_;
  std::vector<Question> asked_;
};

class ScriptedSaveDialog : public SaveDialog {
public:
  std::optional<std::filesystem::path> ask(const SaveRequest& request) override { return script_.next(request); }

  void answer(std::optional<std::filesystem::path> path) { script_.answer(std::move(path)); }
  std::vector<SaveRequest> asked() const { return script_.asked(); }

private:
  AnswerScript<SaveRequest, std::optional<std::filesystem::path>> script_;
};

class ScriptedFolderDialog : public FolderDialog {
public:
  std::vector<std::filesystem::path> chooseFolders(const std::string& title) override { return script_.next(title); }

  void answer(std::vector<std::filesystem::path> folders) { script_.answer(std::move(folders)); }
  std::vector<std::string> asked() const { return script_.asked(); }

private:
  AnswerScript<std::string, std::vector<std::filesystem::path>> script_;
};

}  // namespace vantor
