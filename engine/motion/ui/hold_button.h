#pragma once
// A minus or plus jog button. A press asks onPress whether a jog started: only then does the button
// show pressed. Release, cancel and loss of the pointer all end the hold once (onRelease). In step
// mode the press makes one step and the button flashes.
#include <functional>

#include <QPushButton>

namespace vantor {

class HoldButton : public QPushButton {
  Q_OBJECT
public:
  static constexpr int flashMs = 120;

  HoldButton(const QString& text, QWidget* parent = nullptr);

  // Answers whether the hold began (a continuous jog runs); false for a refused jog or a step.
  std::function<bool()> onPress;
  std::function<void()> onRelease;
  bool holding() const { return holding_; }
  // Ends the hold without the pointer (the jog stopped on its own).
  void drop();
  void flash();

protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  bool event(QEvent* event) override;

private:
  void release();
  bool holding_ = false;
};

}  // namespace vantor
