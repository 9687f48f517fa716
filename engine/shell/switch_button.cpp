/*
 * Paints a checkable button as a sliding switch; QAbstractButton keeps the state and handles
 * clicks, and the colours are read from activeTheme on each paint.
 */
#include "engine/shell/switch_button.h"

#include <QPainter>

#include "engine/shell/theme.h"

namespace vantor {

SwitchButton::SwitchButton(QWidget* parent) : QAbstractButton(parent) {
  setCheckable(true);
  setCursor(Qt::PointingHandCursor);
  setFixedSize(sizeHint());
  setFocusPolicy(Qt::TabFocus);
}

void SwitchButton::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  // In the 34 by 20 widget the track is 32 by 16, so the knob is 12 wide and sits at x = 3 when
  // off and x = 19 when on.
  const QRectF track = QRectF(rect()).adjusted(1, 2, -1, -2);
  const ShellTheme& t = activeTheme();
  QColor fill = t.accent;
  if (!isChecked()) {
    fill = t.faint;
    fill.setAlphaF(0.55);
  }
  if (!isEnabled()) fill.setAlphaF(0.5);
  p.setPen(Qt::NoPen);
  p.setBrush(fill);
  p.drawRoundedRect(track, track.height() / 2, track.height() / 2);
  const double d = track.height() - 4;
  const double x = isChecked() ? track.right() - 2 - d : track.left() + 2;
  p.setBrush(t.knob);
  p.drawEllipse(QRectF(x, track.top() + 2, d, d));
}

}  // namespace vantor
