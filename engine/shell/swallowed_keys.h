#pragma once
// Keys and mouse buttons that would make a hosting surface reload, print, search, open its tools or
// go back and forth; in the studio they do nothing, so that only the studio's own shortcuts act:
// F3, F5, F7, the keyboard's Back, Forward and Refresh keys, Alt+Left and Alt+Right, Ctrl with R, P,
// F, G, H, J, U or D, Ctrl+Shift with I, J, C, R or Delete, and the mouse's back and forward buttons.
// The studio's shortcuts still fire: shortcuts are matched before a key press is delivered.
#include <QObject>

namespace vantor {

bool swallowedKey(int key, Qt::KeyboardModifiers mods);
bool swallowedButton(Qt::MouseButton button);

class KeySwallower : public QObject {
public:
  explicit KeySwallower(QObject* parent);

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
};

}  // namespace vantor
