#pragma once
// What the screenshot script does the way a user does it: clicks, drags and keys delivered to the
// studio's window as input events (so they reach whatever lies under the pointer or has the focus,
// menus included), and choosing along a path in a menu. Positions are in the window's own pixels,
// as in its screenshot.
#include <string>
#include <vector>

#include <QPoint>

class QKeySequence;
class QWidget;

namespace vantor {

void clickAt(QWidget* window, QPoint at, Qt::MouseButton button);
// Presses at from, moves to to in small steps with the button held, and releases there.
void dragFrom(QWidget* window, QPoint from, QPoint to, Qt::MouseButton button);
// Each key of the sequence pressed and released, with its modifiers, where the keyboard focus is.
void pressKeys(QWidget* window, const QKeySequence& keys);
// Follows the labels from the top of the open menu (the 3D view's menu, opened at the view's centre
// when none is open): a submenu on the way is opened, the last label is clicked, or opened when it
// is a submenu. Throws Error when a label is not in its menu or there is no menu to open.
void chooseInMenu(QWidget* window, const std::vector<std::string>& path);

}  // namespace vantor
