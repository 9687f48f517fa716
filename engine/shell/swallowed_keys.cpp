/*
 * An event filter on the application object drops a fixed set of key combinations and mouse
 * buttons before a widget gets them. KeySwallower sorts events by type and asks swallowedKey or
 * swallowedButton, which hold the lists and keep no state. Other kinds of event pass on unchanged.
 */
#include "engine/shell/swallowed_keys.h"

#include <algorithm>
#include <initializer_list>

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>

namespace vantor {

namespace {

bool among(int key, std::initializer_list<int> keys) { return std::find(keys.begin(), keys.end(), key) != keys.end(); }

}  // namespace

bool swallowedKey(int key, Qt::KeyboardModifiers mods) {
  // The keypad flag says where a key sits, not what it means.
  mods &= ~Qt::KeypadModifier;
  // Modifiers are compared as a whole, not bit by bit: Ctrl+F is swallowed, Ctrl+Alt+F is not.
  if (mods == Qt::NoModifier && among(key, {Qt::Key_F3, Qt::Key_F5, Qt::Key_F7, Qt::Key_Back, Qt::Key_Forward, Qt::Key_Refresh}))
    return true;
  if (mods == Qt::AltModifier && among(key, {Qt::Key_Left, Qt::Key_Right})) return true;
  if (mods == Qt::ControlModifier &&
      among(key, {Qt::Key_R, Qt::Key_P, Qt::Key_F, Qt::Key_G, Qt::Key_H, Qt::Key_J, Qt::Key_U, Qt::Key_D}))
    return true;
  return mods == (Qt::ControlModifier | Qt::ShiftModifier) &&
         among(key, {Qt::Key_I, Qt::Key_J, Qt::Key_C, Qt::Key_R, Qt::Key_Delete});
}

bool swallowedButton(Qt::MouseButton button) { return button == Qt::BackButton || button == Qt::ForwardButton; }

KeySwallower::KeySwallower(QObject* parent) : QObject(parent) { qApp->installEventFilter(this); }

// Returning true ends delivery. Events for objects that are not widgets, such as a QWindow, must
// pass, since Qt makes the widget events from them.
bool KeySwallower::eventFilter(QObject* watched, QEvent* event) {
  switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease: {
      auto* k = static_cast<QKeyEvent*>(event);
      return watched->isWidgetType() && swallowedKey(k->key(), k->modifiers());
    }
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
      return watched->isWidgetType() && swallowedButton(static_cast<QMouseEvent*>(event)->button());
    default:
      return false;
  }
}

}  // namespace vantor
