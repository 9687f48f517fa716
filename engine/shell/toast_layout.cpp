/*
 * Works out the toast stack's width and places its rectangles upward from the window's
 * bottom-right corner.
 */
#include "engine/shell/toast_layout.h"

#include <algorithm>

namespace vantor {

int toastWidth(int windowWidth) { return std::max(0, std::min(toastMaxWidth, windowWidth - 2 * toastMargin)); }

std::vector<QRect> toastRects(const std::vector<int>& heights, const QRect& window) {
  std::vector<QRect> rects(heights.size());
  const int w = toastWidth(window.width());
  // QRect::right() is left + width - 1, hence the + 1: a window 1000 wide from 0 gives 1000 - 16 -
  // 380 = 604.
  const int x = window.right() + 1 - toastMargin - w;
  int bottom = window.bottom() + 1 - toastMargin;
  for (std::size_t i = heights.size(); i-- > 0;) {
    rects[i] = QRect(x, bottom - heights[i], w, heights[i]);
    bottom -= heights[i] + toastGap;
  }
  return rects;
}

}  // namespace vantor
