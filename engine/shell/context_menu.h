#pragma once
// Menus from item records, opened at the pointer inside the window: the 3D view's right-click
// menu (its items come from items(x, y), which the view's modules fill) and every other menu.
#include <functional>
#include <vector>

#include <QPoint>
#include <QPointer>
#include <QSize>

#include "engine/shell/menu_item.h"
#include "engine/shell/popup_menu.h"

class QWidget;

namespace vantor {

class IconSet;

class ContextMenu {
public:
  ContextMenu(QWidget* window, const IconSet& icons) : window_(window), icons_(icons) {}

  // The 3D view's items for a right-click at window position (x, y).
  std::function<std::vector<MenuItem>(int x, int y)> items;

  // A menu element for items (not shown); the caller owns it until it is shown.
  PopupMenu* build(const std::vector<MenuItem>& items) const;
  // The 3D view's menu at window position (x, y).
  void open(int x, int y);
  // Any menu at window position pos, moved left or up to stay 6 px inside the window.
  PopupMenu* openItems(const std::vector<MenuItem>& items, const QPoint& pos);
  // A dropdown above anchor (a status-bar chip), its left edge on the anchor's, kept inside the window.
  PopupMenu* openAbove(const std::vector<MenuItem>& items, const QWidget* anchor);
  void close();
  // Re-evaluates the open menu's ticks.
  void refresh();
  // The open menu, or null.
  PopupMenu* el() const { return open_.data(); }

private:
  static constexpr int menuGap = 4;  // between a dropdown and its chip
  // Opens a menu where place puts a menu of the given size, kept inside the window.
  PopupMenu* openAt(const std::vector<MenuItem>& items, const std::function<QPoint(const QSize&)>& place);

  QWidget* window_;
  const IconSet& icons_;
  QPointer<PopupMenu> open_;
};

}  // namespace vantor
