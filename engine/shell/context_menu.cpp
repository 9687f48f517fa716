/*
 * Builds popup menus and shows them inside the window, one at a time. The ways to open one differ
 * in how they choose a position, and all end in openAt(), which closes the previous menu first.
 * Positions are relative to the window until popup() needs global ones.
 */
#include "engine/shell/context_menu.h"

#include <QWidget>

#include "engine/shell/menu_place.h"

namespace vantor {

PopupMenu* ContextMenu::build(const std::vector<MenuItem>& list) const { return new PopupMenu(list, icons_, window_); }

void ContextMenu::open(int x, int y) {
  if (items) openItems(items(x, y), QPoint(x, y));
}

PopupMenu* ContextMenu::openItems(const std::vector<MenuItem>& list, const QPoint& pos) {
  return openAt(list, [pos](const QSize&) { return pos; });
}

PopupMenu* ContextMenu::openAbove(const std::vector<MenuItem>& list, const QWidget* anchor) {
  const QPoint top = anchor->mapTo(window_, QPoint(0, 0));
  // With the anchor's top at 700 and a menu 200 high, the menu starts at 496.
  return openAt(list, [top](const QSize& size) { return QPoint(top.x(), top.y() - size.height() - menuGap); });
}

PopupMenu* ContextMenu::openAt(const std::vector<MenuItem>& list, const std::function<QPoint(const QSize&)>& place) {
  close();
  PopupMenu* menu = build(list);
  // The menu deletes itself on closing, and open_, a QPointer, then becomes null.
  menu->setAttribute(Qt::WA_DeleteOnClose);
  const QSize size = menu->sizeHint();
  const QPoint at = menuPos(place(size), size, QRect(QPoint(0, 0), window_->size()));
  open_ = menu;
  menu->popup(window_->mapToGlobal(at));
  return menu;
}

void ContextMenu::close() {
  if (open_) open_->close();
  open_ = nullptr;
}

void ContextMenu::refresh() {
  if (open_) open_->refresh();
}

}  // namespace vantor
