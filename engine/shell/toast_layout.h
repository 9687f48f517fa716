#pragma once
// Where the toasts go: a stack in the bottom-right corner of the window, at most 380 px wide,
// oldest at the top and newest lowest.
#include <vector>

#include <QRect>

namespace vantor {

inline constexpr int toastMaxWidth = 380;
inline constexpr int toastMargin = 16;
inline constexpr int toastGap = 8;

// One rectangle per toast, in order (oldest first), given each toast's height at the stack's width.
std::vector<QRect> toastRects(const std::vector<int>& heights, const QRect& window);
// The stack's width in a window of that width.
int toastWidth(int windowWidth);

}  // namespace vantor
