#include "engine/shell/studio_picture.h"

#include <algorithm>
#include <vector>

#include <QApplication>
#include <QPainter>
#include <QPixmap>
#include <QWidget>

namespace vantor {

namespace {

// How many windows a popup is opened from: a submenu is painted after the menu it belongs to.
int depth(const QWidget* w) {
  int n = 0;
  for (const QWidget* p = w->parentWidget(); p; p = p->parentWidget()) n += p->isWindow();
  return n;
}

}  // namespace

QImage studioPicture(QWidget* window) {
  QImage picture = window->grab().toImage();
  std::vector<QWidget*> popups;
  for (QWidget* w : QApplication::topLevelWidgets()) {
    const Qt::WindowType type = w->windowType();
    if (w != window && w->isVisible() && (type == Qt::Popup || type == Qt::ToolTip)) popups.push_back(w);
  }
  std::stable_sort(popups.begin(), popups.end(), [](const QWidget* a, const QWidget* b) { return depth(a) < depth(b); });
  QPainter p(&picture);
  for (QWidget* w : popups) p.drawPixmap(window->mapFromGlobal(w->mapToGlobal(QPoint(0, 0))), w->grab());
  return picture;
}

}  // namespace vantor
