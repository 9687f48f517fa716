/*
 * Works out menu positions by moving or flipping a menu that would cross the window's edges.
 */
#include "engine/shell/menu_place.h"

#include <algorithm>

namespace vantor {

QPoint menuPos(const QPoint& pointer, const QSize& menu, const QRect& window) {
  int x = pointer.x(), y = pointer.y();
  const int right = window.x() + window.width() - menuInset, bottom = window.y() + window.height() - menuInset;
  if (x + menu.width() > right) x = right - menu.width();
  if (y + menu.height() > bottom) y = bottom - menu.height();
  // Applied last, so a menu too large for the window keeps its top left corner visible.
  return {std::max(x, window.x() + menuInset), std::max(y, window.y() + menuInset)};
}

QPoint subMenuPos(const QRect& row, const QSize& menu, const QRect& window) {
  const int windowRight = window.x() + window.width(), windowBottom = window.y() + window.height();
  int x = row.x() + row.width();
  // In a window 1000 wide at x 0, a row ending at 900 with a menu 100 wide gives 1000 > 996, so it
  // flips left.
  if (x + menu.width() > windowRight - subMenuSlack) x = row.x() - menu.width();
  int y = row.y();
  if (y + menu.height() > windowBottom) y = std::max(window.y(), windowBottom - menu.height());
  return {x, y};
}

}  // namespace vantor
