#pragma once
// Asking for a name (of a target, a station, an object …) on top of Dialogs::ask: the answer is
// trimmed, and a name the caller's check refuses is explained and asked for again.
#include <functional>
#include <optional>
#include <string>

#include "engine/core/dialogs.h"

namespace vantor {

class Toast;

struct AskNameRequest {
  std::string title{};
  std::string value{};  // the current or proposed name
  std::string okLabel = "OK";
  // The reason a name is refused, or nothing when it is fine.
  std::function<std::optional<std::string>(const std::string&)> check{};
  bool isNew = false;  // the proposed name is a suggestion: answering it unchanged accepts it
};

// Answers the trimmed name, or nothing when cancelled, empty, or unchanged (unless isNew). A
// refused name shows its reason as a warning toast and the question again, with what was typed.
void askName(Dialogs& dialogs, Toast& toast, AskNameRequest request,
             std::function<void(std::optional<std::string>)> answer);

}  // namespace vantor
