/*
 * Draws the label shown during a drag and works out the tree's scroll step near its edges. The
 * text, the size and the painting all read the same name, count and copy state, so setState fits
 * the size again before it asks for a repaint. The widths summed in fit must match the steps in
 * paintEvent, or the text or badge is cut off.
 */
#include "engine/station/ui/drag_label.h"

#include <QPainter>
#include <QPainterPath>

namespace vantor {

namespace {

constexpr int pad = 6, iconPx = 16, badgePx = 18;
constexpr qreal faint = 0.4;

}  // namespace

int edgeScroll(int y, int h) {
  // With h = 200, y = 17 scrolls up, y = 183 scrolls down, and 18 to 182 stays still.
  if (y < EDGE_PX) return -SCROLL_STEP;
  if (y > h - EDGE_PX) return SCROLL_STEP;
  return 0;
}

DragLabel::DragLabel(QPixmap icon, QString name, int count, QWidget* parent)
    : QWidget(parent), icon_(std::move(icon)), name_(std::move(name)), count_(count) {
  setObjectName("browserDragLabel");
  setAttribute(Qt::WA_TransparentForMouseEvents);
  fit();
}

QString DragLabel::text() const {
  QString t = (copy_ ? "+ " : "") + name_;
  // The named row is one of the count, so 3 rows read "and 2 more".
  if (count_ > 1) t += QString(" and %1 more").arg(count_ - 1);
  return t;
}

void DragLabel::setState(bool copy, bool droppable) {
  if (copy == copy_ && droppable == droppable_) return;
  copy_ = copy;
  droppable_ = droppable;
  setEnabled(droppable);
  fit();
  update();
}

void DragLabel::fit() {
  const int textW = fontMetrics().horizontalAdvance(text());
  // One row takes 34 pixels plus the text; several take 24 more for the badge.
  const int w = pad + iconPx + pad + textW + pad + (count_ > 1 ? badgePx + pad : 0);
  resize(w, std::max(iconPx, fontMetrics().height()) + 2 * pad - 2);
}

void DragLabel::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  if (!droppable_) p.setOpacity(faint);
  const QPalette& pal = palette();
  // The half-pixel inset centres the one-pixel outline on whole pixels, so it stays sharp.
  const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
  QPainterPath outline;
  outline.addRoundedRect(box, 5, 5);
  p.fillPath(outline, pal.color(QPalette::Base));
  p.setPen(QPen(pal.color(QPalette::Mid), 1));
  p.drawPath(outline);
  int x = pad;
  const int mid = height() / 2;
  if (!icon_.isNull()) p.drawPixmap(QRect(x, mid - iconPx / 2, iconPx, iconPx), icon_);
  x += iconPx + pad;
  p.setPen(pal.color(QPalette::WindowText));
  const int textW = fontMetrics().horizontalAdvance(text());
  p.drawText(QRect(x, 0, textW + 1, height()), Qt::AlignVCenter | Qt::AlignLeft, text());
  x += textW + pad;
  if (count_ > 1) {
    // The badge: every row that moves, the dragged one too.
    const QRectF badge(x, mid - badgePx / 2.0, badgePx, badgePx);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(46, 107, 255));
    p.drawEllipse(badge);
    p.setPen(Qt::white);
    QFont f = font();
    f.setPointSizeF(f.pointSizeF() * 0.8);
    f.setBold(true);
    p.setFont(f);
    p.drawText(badge, Qt::AlignCenter, QString::number(count_));
  }
}

}  // namespace vantor
