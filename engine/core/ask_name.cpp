/*
 * Runs a question-and-check loop: askName wraps the request in a shared NameQuestion, askWith
 * opens the dialog, and take either ends with the answer callback or goes back to askWith. The
 * dialog's callback holds the shared pointer that keeps the question alive after askName returns;
 * dialogs and toast are plain references and must outlive it.
 */
#include "engine/core/ask_name.h"

#include <memory>
#include <string_view>

#include "engine/core/toast.h"

namespace vantor {

namespace {

std::string trimmed(std::string_view s) {
  constexpr std::string_view blanks = " \t\n\r\f\v";
  const std::size_t b = s.find_first_not_of(blanks);
  // Text of blanks only must leave here, since substr with npos as its start would throw.
  if (b == std::string_view::npos) return {};
  return std::string(s.substr(b, s.find_last_not_of(blanks) - b + 1));
}

struct NameQuestion : std::enable_shared_from_this<NameQuestion> {
  Dialogs& dialogs;
  Toast& toast;
  AskNameRequest request;
  std::function<void(std::optional<std::string>)> answer;

  NameQuestion(Dialogs& d, Toast& t, AskNameRequest r, std::function<void(std::optional<std::string>)> a)
      : dialogs(d), toast(t), request(std::move(r)), answer(std::move(a)) {}

  void askWith(std::string proposed) {
    dialogs.ask({request.title, std::move(proposed), request.okLabel},
                [self = shared_from_this()](std::optional<std::string> typed) { self->take(std::move(typed)); });
  }

  void take(std::optional<std::string> typed) {
    if (!typed) return answer(std::nullopt);
    std::string name = trimmed(*typed);
    // Tested before check, so a check that refuses names already taken is not asked about the
    // unchanged one.
    if (name.empty() || (name == request.value && !request.isNew)) return answer(std::nullopt);
    if (request.check) {
      if (std::optional<std::string> reason = request.check(name)) {
        toast.show(*reason, "warn");
        return askWith(std::move(*typed));
      }
    }
    answer(std::move(name));
  }
};

}  // namespace

void askName(Dialogs& dialogs, Toast& toast, AskNameRequest request,
             std::function<void(std::optional<std::string>)> answer) {
  auto question = std::make_shared<NameQuestion>(dialogs, toast, std::move(request), std::move(answer));
  question->askWith(question->request.value);
}

}  // namespace vantor
