#include "engine/shell/context_menu.h"

#include <QWidget>

#include "engine/shell/menu_place.h"

namespace vantor {

PopupMenu* ContextMenu::build(const std::vector<MenuItem>& list) const { return new PopupMenu(list, icons_, window_); }

void ContextMenu::open(int x, int y) {
  if (items) openItems(items(x, y), QPoint(x, y));
}

PopupMenu* ContextMenu::openItems(const std::vector<MenuItem>& list, const QPoint& pos) {
  close();
  PopupMenu* menu = build(list);
  menu->setAttribute(Qt::WA_DeleteOnClose);
  const QPoint at = menuPos(pos, menu->sizeHint(), QRect(QPoint(0, 0), window_->size()));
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
