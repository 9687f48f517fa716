/*
 * Draws a label's text on one line, shortened to the width at hand, and refreshes the tooltip
 * whenever setLine changes the text or the label is resized.
 */
#include "engine/shell/elided_label.h"

#include <QPainter>

namespace vantor {

// Measures against the same rectangle that paintEvent draws in.
bool ElidedLabel::elided() const { return fontMetrics().horizontalAdvance(text()) > contentsRect().width(); }

void ElidedLabel::setLine(const QString& text) {
  if (text == this->text()) return;
  setText(text);
  syncTip();
}

void ElidedLabel::syncTip() {
  const QString tip = elided() ? text() : QString();
  if (toolTip() != tip) setToolTip(tip);
}

void ElidedLabel::resizeEvent(QResizeEvent* event) {
  QLabel::resizeEvent(event);
  syncTip();
}

void ElidedLabel::paintEvent(QPaintEvent*) {
  QPainter p(this);
  const QRect r = contentsRect();
  p.setPen(palette().color(foregroundRole()));
  p.drawText(r, int(alignment()) | Qt::TextSingleLine, fontMetrics().elidedText(text(), Qt::ElideRight, r.width()));
}

}  // namespace vantor
