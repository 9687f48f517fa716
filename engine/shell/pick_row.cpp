/*
 * Reports hover, left click and context menu of a list row to its owner through optional
 * callbacks, and mirrors the hover in a style property.
 */
#include "engine/shell/pick_row.h"

#include <QContextMenuEvent>
#include <QMouseEvent>
#include <QStyle>

namespace vantor {

PickRow::PickRow(bool picked, QWidget* parent) : QFrame(parent) {
  setProperty("role", "pickRow");
  setProperty("picked", picked);
  setCursor(Qt::PointingHandCursor);
}

void PickRow::setHover(bool on) {
  setProperty("hover", on);
  // Without this the style sheet would keep the look it chose for the old property value.
  style()->unpolish(this);
  style()->polish(this);
  if (hovered) hovered(on);
}

void PickRow::enterEvent(QEnterEvent* event) {
  QFrame::enterEvent(event);
  setHover(true);
}

void PickRow::leaveEvent(QEvent* event) {
  QFrame::leaveEvent(event);
  setHover(false);
}

void PickRow::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton && clicked) {
    event->accept();
    // The owner may rebuild the list here and delete this row, so nothing of the row is touched
    // afterwards.
    clicked();
    return;
  }
  QFrame::mousePressEvent(event);
}

void PickRow::contextMenuEvent(QContextMenuEvent* event) {
  if (!menu) return QFrame::contextMenuEvent(event);
  event->accept();
  menu(event->globalPos());
}

}  // namespace vantor
