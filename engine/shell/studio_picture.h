#pragma once
// A picture of the studio's window as the user sees it: the window with its open menus and tooltip
// painted over it where they are (each is a window of its own, which a grab of the main window
// leaves out), menus before their submenus.
#include <QImage>

class QWidget;

namespace vantor {

QImage studioPicture(QWidget* window);

}  // namespace vantor
