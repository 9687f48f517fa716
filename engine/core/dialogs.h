#pragma once
// Questions the engine asks the user. The studio answers them with its own modal dialogs (one at a
// time), tests and the headless tool with scripted answers. Answers always arrive through the
// callback, possibly later: the caller must not expect it to have run when the call returns.
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace vantor {

struct ConfirmRequest {
  std::string title{}, message{};
  std::string okLabel = "OK";
  bool danger = false;  // the confirm button gets the destructive look
};

struct DialogButton {
  std::string label{};
  bool danger = false;
};

// A message with buttons of its own ("Cancel", "Don't save", "Save").
struct ChoiceRequest {
  std::string title{}, message{};
  std::vector<DialogButton> buttons{};
};

struct AskRequest {
  std::string title{};
  std::string value{};  // the proposed text, shown selected
  std::string okLabel = "OK";
};

struct NumberRequest {
  std::string title{};
  std::string message{};  // the line above the field, saying what the number is
  double value = 0;
  std::optional<double> min{}, max{};
  int dp = 3;
  std::string unit{};  // shown after the number
  std::string okLabel = "OK";
  // Called with every valid value while it is typed, and with nothing when the dialog is cancelled,
  // so that the caller can preview a value and undo the preview.
  std::function<void(std::optional<double>)> live{};
};

struct PickRequest {
  std::string title{};
  std::vector<std::string> options{};
  std::optional<std::size_t> current{};
  std::string okLabel = "OK";
};

class Dialogs {
public:
  virtual ~Dialogs() = default;
  // true for the confirm button; false for Cancel, Esc or a click beside the dialog.
  virtual void confirm(ConfirmRequest request, std::function<void(bool)> answer) = 0;
  // The index of the button pressed; nothing when the dialog was closed otherwise.
  virtual void choose(ChoiceRequest request, std::function<void(std::optional<std::size_t>)> answer) = 0;
  // The text typed (untrimmed); nothing when cancelled.
  virtual void ask(AskRequest request, std::function<void(std::optional<std::string>)> answer) = 0;
  // The number entered, in the unit shown and within [min, max]; nothing when cancelled.
  virtual void askNumber(NumberRequest request, std::function<void(std::optional<double>)> answer) = 0;
  // The index of the option picked; nothing when cancelled.
  virtual void pick(PickRequest request, std::function<void(std::optional<std::size_t>)> answer) = 0;
};

}  // namespace vantor
