/*
 * Turns mouse, keyboard and drag events into the two optional callbacks, each tested before it is
 * called. The highlight is a style property that follows the drag from entry to leave or drop.
 */
#include "engine/robot/ui/drop_zone.h"

#include <QDragEnterEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QUrl>

#include "engine/shell/theme.h"

namespace vantor {

DropZone::DropZone(QWidget* parent) : QFrame(parent) {
  setObjectName("dropZone");
  setAcceptDrops(true);
  setFocusPolicy(Qt::StrongFocus);
  setCursor(Qt::PointingHandCursor);
  setAttribute(Qt::WA_StyledBackground);
}

void DropZone::setOver(bool over) { setStyleProperty(this, "over", over ? "true" : ""); }

void DropZone::mouseReleaseEvent(QMouseEvent* event) {
  // The release must fall inside the zone, so pressing and then sliding off cancels the click.
  if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && onActivate) onActivate();
}

void DropZone::keyPressEvent(QKeyEvent* event) {
  const int k = event->key();
  if ((k == Qt::Key_Return || k == Qt::Key_Enter || k == Qt::Key_Space) && onActivate) {
    onActivate();
    return;
  }
  QFrame::keyPressEvent(event);
}

void DropZone::dragEnterEvent(QDragEnterEvent* event) {
  // A drag without URLs is left unaccepted, so no drop follows from it.
  if (!event->mimeData()->hasUrls()) return;
  event->acceptProposedAction();
  setOver(true);
}

void DropZone::dragLeaveEvent(QDragLeaveEvent*) { setOver(false); }

void DropZone::dropEvent(QDropEvent* event) {
  // Qt sends no leave event after a drop, so the highlight is cleared here.
  setOver(false);
  const std::vector<std::string> paths = droppedPaths(event->mimeData()->urls());
  event->acceptProposedAction();
  // The panel is drawn again from the drop: the zone goes away, so the call comes last.
  if (onDrop && !paths.empty()) onDrop(paths);
}

std::vector<std::string> droppedPaths(const QList<QUrl>& urls) {
  // Web URLs are skipped; a drop of only those gives an empty list, and onDrop is not called.
  std::vector<std::string> out;
  for (const QUrl& url : urls)
    if (url.isLocalFile()) out.push_back(url.toLocalFile().toStdString());
  return out;
}

}  // namespace vantor
