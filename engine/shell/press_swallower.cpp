/*
 * Filters the application's mouse events while one instance lives as a child of qApp; expiry is
 * checked only when the next such event arrives, so no timer runs.
 */
#include "engine/shell/press_swallower.h"

#include <QApplication>
#include <QEvent>
#include <QMenu>

namespace vantor {

PressSwallower::PressSwallower() : QObject(qApp) { started_.start(); }

void PressSwallower::arm() {
  // An armed instance is found as qApp's child; arming again leaves its clock as it was.
  if (qApp->findChild<PressSwallower*>(QString(), Qt::FindDirectChildrenOnly)) return;
  qApp->installEventFilter(new PressSwallower());
}

bool PressSwallower::expired() const {
  const qint64 now = started_.elapsed();
  // With the button released at 200 ms, an event at 260 ms is still swallowed and one at 261 ms is
  // not.
  return now > maxMs || (releasedAt_ >= 0 && now - releasedAt_ > afterReleaseMs);
}

bool PressSwallower::eventFilter(QObject* watched, QEvent* event) {
  switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::ContextMenu:
      break;
    default:
      return false;
  }
  if (expired()) {
    deleteLater();
    qApp->removeEventFilter(this);
    return false;
  }
  // A menu opened meanwhile gets its own presses.
  if (qobject_cast<QMenu*>(watched)) return false;
  if (event->type() == QEvent::MouseButtonRelease && releasedAt_ < 0) releasedAt_ = started_.elapsed();
  return true;
}

}  // namespace vantor
