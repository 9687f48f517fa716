/*
 * Turns mouse and key input on a thin strip into widths for the left pane. It does not resize the
 * pane: emitWidth() hands the width to the resized callback, and when the pane then changes, the
 * event filter calls place() to bring the strip back to its edge. A drag runs from a left press to
 * its release, with dragging_ telling the move and release handlers that one is on.
 */
#include "engine/shell/pane_grip.h"

#include <algorithm>

#include <QEvent>
#include <QKeyEvent>
#include <QMouseEvent>

namespace vantor {

// Half the window, held within 260 and 760: a window of 1000 gives 500, one of 400 gives 260, one
// of 2000 gives 760. The floor of 260 also keeps the maximum above paneMinWidth, as std::clamp
// requires.
int paneMaxWidth(int windowWidth) { return std::max(260, std::min(760, windowWidth / 2)); }

int clampPaneWidth(int px, int windowWidth) { return std::clamp(px, paneMinWidth, paneMaxWidth(windowWidth)); }

PaneGrip::PaneGrip(QWidget* pane) : QWidget(pane->window()), pane_(pane) {
  setObjectName("paneGrip");
  setToolTip("Drag to resize the left pane. Double-click: default width");
  setCursor(Qt::SplitHCursor);
  setFocusPolicy(Qt::StrongFocus);
  setAttribute(Qt::WA_StyledBackground);
  pane->installEventFilter(this);
  place();
}

void PaneGrip::place() {
  if (!pane_) return;
  // Asks whether the pane would show once the window does, so the grip is set up correctly even
  // before the window is visible.
  const bool shown = pane_->isVisibleTo(window());
  setVisible(shown);
  if (!shown) return;
  const QPoint topLeft = pane_->mapTo(window(), QPoint(0, 0));
  // Centred on the edge: a pane from x 0 that is 340 wide puts the grip at 337, reaching 3 px to
  // each side.
  setGeometry(topLeft.x() + pane_->width() - thickness / 2, topLeft.y(), thickness, pane_->height());
}

bool PaneGrip::eventFilter(QObject* watched, QEvent* event) {
  const QEvent::Type t = event->type();
  if (watched == pane_ && (t == QEvent::Move || t == QEvent::Resize || t == QEvent::Show || t == QEvent::Hide)) place();
  return QWidget::eventFilter(watched, event);
}

int PaneGrip::widthAt(const QPoint& globalPos) const {
  // In the pane's own coordinates the pointer's x is the distance from its left edge, which is the
  // width wanted.
  return clampPaneWidth(pane_->mapFromGlobal(globalPos).x(), window()->width());
}

void PaneGrip::emitWidth(int px, bool done) {
  last_ = px;
  if (resized) resized(px, done);
}

void PaneGrip::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return QWidget::mousePressEvent(event);
  dragging_ = true;
  last_ = clampPaneWidth(pane_->width(), window()->width());
  event->accept();
}

void PaneGrip::mouseMoveEvent(QMouseEvent* event) {
  if (!dragging_) return;
  emitWidth(widthAt(event->globalPosition().toPoint()), false);
}

void PaneGrip::mouseReleaseEvent(QMouseEvent* event) {
  if (!dragging_ || event->button() != Qt::LeftButton) return;
  dragging_ = false;
  emitWidth(widthAt(event->globalPosition().toPoint()), true);
}

// Does not call the base handler, which would pass the event to mousePressEvent and start a drag;
// the release that follows is then ignored.
void PaneGrip::mouseDoubleClickEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  dragging_ = false;
  emitWidth(defaultWidth, true);
}

void PaneGrip::keyPressEvent(QKeyEvent* event) {
  const int step = event->key() == Qt::Key_Left ? -paneKeyStep : event->key() == Qt::Key_Right ? paneKeyStep : 0;
  if (!step) return QWidget::keyPressEvent(event);
  emitWidth(clampPaneWidth(pane_->width() + step, window()->width()), true);
}

}  // namespace vantor
