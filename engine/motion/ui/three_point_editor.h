#pragma once
// The three-point editor shared by the panels that use the three-point tool: the points (picked in
// the view, taken from the TCP or typed), what the result rides on when that applies, the frame's
// error and the apply and cancel buttons.
#include <functional>
#include <string>

class QWidget;

namespace vantor {

struct Engine;
class F;

struct ThreePointEditor {
  std::string title;
  QWidget* attach = nullptr;  // the attachment row; none when the result rides on nothing
  std::string applyLabel;
  std::function<void(const std::string&)> applied;  // with the name apply answers
};

QWidget* threePointEditorWidget(Engine& e, const F& f, const ThreePointEditor& ed);

}  // namespace vantor
