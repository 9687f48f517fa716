#pragma once
// Where menus open, kept inside the window.
#include <QPoint>
#include <QRect>
#include <QSize>

namespace vantor {

inline constexpr int menuInset = 6;     // a menu at the pointer stays this far inside the window
inline constexpr int subMenuSlack = 4;  // a submenu flips left when it would pass the right edge by more

// A menu opened at the pointer, moved left or up to stay menuInset inside the window.
QPoint menuPos(const QPoint& pointer, const QSize& menu, const QRect& window);

// A submenu beside its row: to the right, or to the left when it would pass the window's right edge;
// moved up when it would pass the bottom.
QPoint subMenuPos(const QRect& row, const QSize& menu, const QRect& window);

}  // namespace vantor
