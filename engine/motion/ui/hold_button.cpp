/*
 * Turns mouse, focus and widget events into at most one onPress and onRelease pair per hold, with
 * holding_ as the record of an open hold.
 */
#include "engine/motion/ui/hold_button.h"

#include <QMouseEvent>
#include <QTimer>

namespace vantor {

HoldButton::HoldButton(const QString& text, QWidget* parent) : QPushButton(text, parent) {
  setCursor(Qt::PointingHandCursor);
  setFixedSize(26, 24);
  // The theme's button padding leaves no room for the sign in so narrow a button.
  setStyleSheet("padding:0;font-size:15px;font-weight:600;");
  setAutoRepeat(false);
}

void HoldButton::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  event->accept();
  holding_ = onPress && onPress();
  setDown(holding_);
}

void HoldButton::mouseReleaseEvent(QMouseEvent* event) {
  event->accept();
  release();
}

void HoldButton::focusOutEvent(QFocusEvent* event) {
  release();
  QPushButton::focusOutEvent(event);
}

bool HoldButton::event(QEvent* event) {
  if (event->type() == QEvent::UngrabMouse || event->type() == QEvent::TouchCancel || event->type() == QEvent::Hide)
    release();
  return QPushButton::event(event);
}

void HoldButton::release() {
  if (!holding_) return;
  // Cleared before onRelease runs, so a callback that leads to another hide or focus loss finds no
  // open hold and cannot be called twice.
  holding_ = false;
  setDown(false);
  if (onRelease) onRelease();
}

void HoldButton::drop() {
  holding_ = false;
  setDown(false);
}

void HoldButton::flash() {
  setDown(true);
  QTimer::singleShot(flashMs, this, [this] {
    // A hold that began during the 120 ms keeps the button down; otherwise the timer would show a
    // running jog as released.
    if (!holding_) setDown(false);
  });
}

}  // namespace vantor
