#pragma once
// Dialogs answered from a script, for tests and the headless tool: each question is recorded and
// answered at once with the next scripted answer, or cancelled when none is left.
#include <cstddef>
#include <deque>
#include <string>
#include <variant>
#include <vector>

#include "engine/core/dialogs.h"

namespace vantor {

enum class DialogKind { confirm, choose, ask, askNumber, pick };

struct DialogQuestion {
  DialogKind kind = DialogKind::confirm;
  std::string title;
  std::string text;                  // the message (a number's too), or the proposed text
  double number = 0;                 // the proposed number
  std::vector<std::string> options;  // the buttons, or the options to pick from
};

class ScriptedDialogs : public Dialogs {
public:
  // The next answers, in order. A scripted answer of the wrong kind for the question, or an index
  // beyond its options, is a fault of the script: std::logic_error.
  void scriptConfirm(bool yes) { answers_.emplace_back(std::in_place_type<bool>, yes); }
  void scriptText(std::string text) { answers_.emplace_back(std::in_place_type<std::string>, std::move(text)); }
  void scriptNumber(double value) { answers_.emplace_back(std::in_place_type<double>, value); }
  void scriptIndex(std::size_t index) { answers_.emplace_back(std::in_place_type<std::size_t>, index); }
  void scriptCancel() { answers_.emplace_back(std::in_place_type<Cancel>); }

  const std::vector<DialogQuestion>& questions() const { return questions_; }
  std::size_t unanswered() const { return answers_.size(); }

  void confirm(ConfirmRequest request, std::function<void(bool)> answer) override;
  void choose(ChoiceRequest request, std::function<void(std::optional<std::size_t>)> answer) override;
  void ask(AskRequest request, std::function<void(std::optional<std::string>)> answer) override;
  void askNumber(NumberRequest request, std::function<void(std::optional<double>)> answer) override;
  void pick(PickRequest request, std::function<void(std::optional<std::size_t>)> answer) override;

private:
  struct Cancel {};
  using Answer = std::variant<Cancel, bool, std::string, double, std::size_t>;

  // Records the question and takes the next answer (Cancel when the script has run out).
  Answer next(DialogQuestion question);
  template <class T>
  std::optional<T> expect(const Answer& a, const DialogQuestion& q) const;

  std::deque<Answer> answers_;
  std::vector<DialogQuestion> questions_;
};

}  // namespace vantor
