#include "engine/shell/script_input.h"

#include <QAction>
#include <QApplication>
#include <QKeySequence>
#include <QMouseEvent>
#include <QWidget>
#include <QWindow>

#include "engine/core/error.h"
#include "engine/shell/popup_menu.h"
#include "engine/shell/view_widget.h"

namespace vantor {

namespace {

constexpr int dragSteps = 16;

// Delivered through the window, which routes it as the window system's own events are routed: to
// the open menu, the widget under the pointer or the one that holds the press.
void mouse(QWidget* window, QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons held) {
  QWindow* handle = window->windowHandle();
  const QPointF local(at);
  QMouseEvent ev(type, local, local, QPointF(window->mapToGlobal(at)), button, held, Qt::NoModifier);
  QApplication::sendEvent(handle ? static_cast<QObject*>(handle) : window, &ev);
}

// The character a key types, as a keyboard gives it with the event: none with Ctrl, Alt or Meta
// held or for keys that type nothing; letters in capitals only with Shift.
QString typedText(QKeyCombination k) {
  const int key = k.key();
  if (k.keyboardModifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) return {};
  if (key < 0x20 || key > 0x7e) return {};
  const QChar c(key);
  return k.keyboardModifiers() & Qt::ShiftModifier ? QString(c) : QString(c.toLower());
}

QString labels(const PopupMenu& menu) {
  QStringList out;
  for (QAction* a : menu.actions())
    if (!a->isSeparator() && !a->text().isEmpty()) out << a->text().section('\t', 0, 0);
  return out.join(", ");
}

}  // namespace

void clickAt(QWidget* window, QPoint at, Qt::MouseButton button) {
  mouse(window, QEvent::MouseButtonPress, at, button, button);
  mouse(window, QEvent::MouseButtonRelease, at, button, Qt::NoButton);
}

void dragFrom(QWidget* window, QPoint from, QPoint to, Qt::MouseButton button) {
  mouse(window, QEvent::MouseButtonPress, from, button, button);
  for (int i = 1; i <= dragSteps; ++i) mouse(window, QEvent::MouseMove, from + (to - from) * i / dragSteps, Qt::NoButton, button);
  mouse(window, QEvent::MouseButtonRelease, to, button, Qt::NoButton);
}

namespace {

// A key sent straight to a widget passes the shortcut map by, which a real key press goes through
// first: the window's actions with that shortcut take it, as they would from the keyboard.
bool triggerShortcut(QWidget* window, const QKeyCombination& k) {
  if (QApplication::activePopupWidget()) return false;
  for (QAction* a : window->window()->actions())
    if (a->isEnabled() && a->shortcut() == QKeySequence(k)) {
      a->trigger();
      return true;
    }
  return false;
}

}  // namespace

void pressKeys(QWidget* window, const QKeySequence& keys) {
  for (int i = 0; i < keys.count(); ++i) {
    const QKeyCombination k = keys[i];
    if (triggerShortcut(window, k)) continue;
    // The window's own focus widget counts even while the window is not the active one (a window
    // system without a window manager never activates it).
    QWidget* target = QApplication::activePopupWidget();
    if (!target) target = QApplication::focusWidget();
    if (!target) target = window->focusWidget();
    if (!target) target = window;
    QKeyEvent press(QEvent::KeyPress, k.key(), k.keyboardModifiers(), typedText(k));
    QApplication::sendEvent(target, &press);
    QKeyEvent release(QEvent::KeyRelease, k.key(), k.keyboardModifiers(), typedText(k));
    QApplication::sendEvent(target, &release);
  }
}

void chooseInMenu(QWidget* window, const std::vector<std::string>& path) {
  auto* menu = qobject_cast<PopupMenu*>(QApplication::activePopupWidget());
  // A path starts at the top of the open menu, whichever of its submenus is showing.
  while (menu && qobject_cast<PopupMenu*>(menu->parentWidget())) menu = qobject_cast<PopupMenu*>(menu->parentWidget());
  if (!menu) {
    auto* view = window->findChild<ViewWidget*>();
    if (!view || !view->isVisible()) throw Error("there is no 3D view to open the menu of");
    clickAt(window, view->mapTo(window, view->rect().center()), Qt::RightButton);
    menu = qobject_cast<PopupMenu*>(QApplication::activePopupWidget());
    if (!menu) throw Error("the 3D view's menu did not open");
  }
  for (size_t i = 0; i < path.size(); ++i) {
    const QString label = QString::fromStdString(path[i]);
    QAction* action = menu->actionNamed(label);
    if (!action) throw Error("no \"" + path[i] + "\" in the menu (it has " + labels(*menu).toStdString() + ")");
    if (PopupMenu* sub = menu->subMenuNamed(label)) {
      menu->setActiveAction(action);  // opens the submenu at once
      menu = sub;
      continue;
    }
    if (i + 1 != path.size()) throw Error("\"" + path[i] + "\" has no menu of its own");
    const QPoint row = menu->actionGeometry(action).center();
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(row), QPointF(menu->mapToGlobal(row)), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(menu, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(row), QPointF(menu->mapToGlobal(row)), Qt::LeftButton,
                        Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(menu, &release);
  }
}

}  // namespace vantor
