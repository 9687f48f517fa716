/*
 * Shows a joint value as a handle on a horizontal track and turns mouse input back into joint
 * values. xOf and valueAt convert over the same inset span, so what is painted and what the
 * pointer picks agree. A press only records where it happened; moving far enough starts a drag
 * that writes value_ and calls onServo, and the release ends that drag or reports a click.
 */
#include "engine/motion/ui/joint_track.h"

#include <algorithm>
#include <cmath>

#include <QMouseEvent>
#include <QPainter>

#include "engine/shell/theme.h"

namespace vantor {

namespace {
constexpr int margin = 7;  // half the handle, so it fits at both ends
}

// hi_ is pushed at least 1e-9 above lo, so equal limits do not make xOf divide zero by zero.
JointTrack::JointTrack(double lo, double hi, QString loText, QString hiText, QWidget* parent)
    : QWidget(parent), lo_(lo), hi_(std::max(hi, lo + 1e-9)), loText_(std::move(loText)), hiText_(std::move(hiText)) {
  setMinimumWidth(60);
  setFixedHeight(30);
  setCursor(Qt::PointingHandCursor);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void JointTrack::setValue(double v) {
  // During a drag the pointer owns value_, so a value from outside is dropped, not kept for later.
  if (dragging_ || v == value_) return;
  value_ = v;
  update();
}

int JointTrack::xOf(double v) const {
  const double f = std::clamp((v - lo_) / (hi_ - lo_), 0.0, 1.0);
  return margin + static_cast<int>(std::lround(f * (width() - 2 * margin)));
}

double JointTrack::valueAt(int x) const {
  // The max keeps a very narrow widget from dividing by zero. At width 114 the span is 100, so x =
  // 57 gives 0.5, which is 0 for limits of -2 and 2.
  const double f = std::clamp(double(x - margin) / std::max(1, width() - 2 * margin), 0.0, 1.0);
  return lo_ + f * (hi_ - lo_);
}

void JointTrack::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const ShellTheme& t = activeTheme();
  const int y = 9;
  p.setPen(Qt::NoPen);
  p.setBrush(t.border);
  p.drawRoundedRect(QRectF(margin, y - 2, width() - 2 * margin, 4), 2, 2);
  const int hx = xOf(value_);
  // The bar grows from zero, or from the limit nearest to it: limits of 1 and 3 start it at the
  // left end.
  const int zx = xOf(std::clamp(0.0, lo_, hi_));
  p.setBrush(t.accent);
  p.drawRoundedRect(QRectF(std::min(zx, hx), y - 2, std::abs(hx - zx), 4), 2, 2);
  p.setBrush(t.surface);
  p.setPen(QPen(t.accent, 2));
  p.drawEllipse(QPointF(hx, y), 5.5, 5.5);
  QFont small = font();
  small.setPointSizeF(std::max(6.0, small.pointSizeF() * 0.8));
  p.setFont(small);
  p.setPen(t.faint);
  const QRect labels(0, y + 6, width(), height() - y - 6);
  p.drawText(labels, Qt::AlignLeft | Qt::AlignVCenter, loText_);
  p.drawText(labels, Qt::AlignRight | Qt::AlignVCenter, hiText_);
}

void JointTrack::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  pressed_ = true;
  dragging_ = false;
  pressX_ = event->position().toPoint().x();
}

void JointTrack::mouseMoveEvent(QMouseEvent* event) {
  if (!pressed_) return;
  const int x = event->position().toPoint().x();
  // A press at 50 is still a click at 53 and a drag at 54. Once dragging, the distance no longer
  // counts, so the pointer may come back to its start.
  if (!dragging_ && std::abs(x - pressX_) <= dragPx) return;
  dragging_ = true;
  value_ = valueAt(x);
  update();
  if (onServo) onServo(value_);
}

void JointTrack::mouseReleaseEvent(QMouseEvent* event) {
  if (!pressed_) return;
  pressed_ = false;
  if (dragging_) {
    // Cleared before the callback, so a setValue made from onDragEnd is accepted.
    dragging_ = false;
    if (onDragEnd) onDragEnd();
  } else if (onClick) {
    // value_ stays as it is after a click; the handle moves when setValue brings a new value.
    onClick(valueAt(event->position().toPoint().x()));
  }
}

}  // namespace vantor
