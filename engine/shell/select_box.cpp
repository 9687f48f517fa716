/*
 * Lets the style paint the box, then strokes a chevron over it, centred in the arrow area that the
 * style reports.
 */
#include "engine/shell/select_box.h"

#include <QPainter>
#include <QPainterPath>
#include <QStyleOptionComboBox>

#include "engine/shell/theme.h"

namespace vantor {

void SelectBox::paintEvent(QPaintEvent* event) {
  QComboBox::paintEvent(event);
  QStyleOptionComboBox option;
  initStyleOption(&option);
  const QRectF r = style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxArrow, this);
  const QPointF c = r.center();
  const qreal w = 4, h = 2.5;
  // Three points around the centre: with w 4 and h 2.5 the line is 8 wide and runs from 1.25 above
  // to 1.75 below.
  QPainterPath chevron;
  chevron.moveTo(c.x() - w, c.y() - h / 2);
  chevron.lineTo(c.x(), c.y() + h / 2 + 0.5);
  chevron.lineTo(c.x() + w, c.y() - h / 2);
  const ShellTheme& t = activeTheme();
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(isEnabled() ? t.muted : t.faint, 1.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  p.drawPath(chevron);
}

}  // namespace vantor
