/*
 * Answers each dialog inside the call that asks it. Every dialog method turns its request into a
 * DialogQuestion, passes a copy to next, which logs it and takes one scripted answer, and lets
 * expect check that answer against the question before the callback runs. Script order must
 * therefore match the order in which dialogs open.
 */
#include "engine/core/scripted_dialogs.h"

#include <stdexcept>
#include <string>
#include <type_traits>

namespace vantor {

// The question is logged before an answer is looked for, so one that ends in a cancel or in a
// script fault still shows up in questions().
ScriptedDialogs::Answer ScriptedDialogs::next(DialogQuestion question) {
  questions_.push_back(std::move(question));
  if (answers_.empty()) return Cancel{};
  Answer a = std::move(answers_.front());
  answers_.pop_front();
  return a;
}

// Cancel fits every kind of dialog and becomes nullopt; any other alternative must be exactly T,
// with no conversion between number and index.
template <class T>
std::optional<T> ScriptedDialogs::expect(const Answer& a, const DialogQuestion& q) const {
  if (std::holds_alternative<Cancel>(a)) return std::nullopt;
  const T* value = std::get_if<T>(&a);
  if (!value) throw std::logic_error("the scripted answer does not fit the dialog \"" + q.title + "\"");
  // Only index answers have a range: with 3 options 0 to 2 pass and 3 throws, as does any index
  // when there are no options.
  if constexpr (std::is_same_v<T, std::size_t>) {
    if (*value >= q.options.size()) {
      throw std::logic_error("the scripted choice " + std::to_string(*value) + " is not an option of \"" +
                             q.title + "\"");
    }
  }
  return *value;
}

void ScriptedDialogs::confirm(ConfirmRequest request, std::function<void(bool)> answer) {
  DialogQuestion q{DialogKind::confirm, std::move(request.title), std::move(request.message), 0,
                   {"Cancel", std::move(request.okLabel)}};
  const Answer a = next(q);
  // A cancelled confirm reads as false, the same as a scripted no.
  answer(expect<bool>(a, q).value_or(false));
}

void ScriptedDialogs::choose(ChoiceRequest request, std::function<void(std::optional<std::size_t>)> answer) {
  DialogQuestion q{DialogKind::choose, std::move(request.title), std::move(request.message), 0, {}};
  for (DialogButton& b : request.buttons) q.options.push_back(std::move(b.label));
  const Answer a = next(q);
  answer(expect<std::size_t>(a, q));
}

void ScriptedDialogs::ask(AskRequest request, std::function<void(std::optional<std::string>)> answer) {
  DialogQuestion q{DialogKind::ask, std::move(request.title), std::move(request.value), 0, {}};
  const Answer a = next(q);
  answer(expect<std::string>(a, q));
}

void ScriptedDialogs::askNumber(NumberRequest request, std::function<void(std::optional<double>)> answer) {
  DialogQuestion q{DialogKind::askNumber, std::move(request.title), std::move(request.message), request.value, {}};
  const Answer a = next(q);
  answer(expect<double>(a, q));
}

void ScriptedDialogs::pick(PickRequest request, std::function<void(std::optional<std::size_t>)> answer) {
  DialogQuestion q{DialogKind::pick, std::move(request.title), {}, 0, std::move(request.options)};
  const Answer a = next(q);
  answer(expect<std::size_t>(a, q));
}

}  // namespace vantor
