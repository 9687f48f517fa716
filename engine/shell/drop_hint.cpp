/*
 * Paints a tinted veil, a dashed frame and the drop text across the whole window. The widget
 * starts hidden and, being in no layout, follows the window's size through an event filter.
 */
#include "engine/shell/drop_hint.h"

#include <QEvent>
#include <QPainter>

#include "engine/shell/drag_counter.h"
#include "engine/shell/theme.h"

namespace vantor {

DropHint::DropHint(QWidget* window) : QWidget(window) {
  // The widget lies over everything in the window, so mouse events have to pass through it.
  setAttribute(Qt::WA_TransparentForMouseEvents);
  setGeometry(window->rect());
  window->installEventFilter(this);
  hide();
}

bool DropHint::eventFilter(QObject* watched, QEvent* event) {
  if (watched == parentWidget() && event->type() == QEvent::Resize) setGeometry(parentWidget()->rect());
  return QWidget::eventFilter(watched, event);
}

void DropHint::paintEvent(QPaintEvent*) {
  const ShellTheme& t = activeTheme();
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  QColor veil = t.accent;
  veil.setAlphaF(0.08);
  p.fillRect(rect(), veil);
  QPen pen(t.accent, 2, Qt::DashLine);
  p.setPen(pen);
  p.setBrush(Qt::NoBrush);
  p.drawRoundedRect(QRectF(rect()).adjusted(16, 16, -16, -16), 14, 14);
  QFont f = font();
  f.setPixelSize(18);
  f.setWeight(QFont::DemiBold);
  p.setFont(f);
  p.setPen(t.accent.darker(115));
  p.drawText(rect(), Qt::AlignCenter, dropHintText);
}

}  // namespace vantor
