/*
 * Puts the undo and redo arrows into the tab row and listens to the input of the whole application
 * through an event filter. Pointer and key releases are passed to e_.undo, which uses them to time
 * its steps, while Ctrl or Cmd with Z or Y goes to key(). The history calls back through
 * e_.undo.ui when it changes, and refresh then updates the arrows.
 */
#include "engine/station/ui/undo_ui.h"

#include <algorithm>

#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QToolButton>

#include "engine/app/engine.h"
#include "engine/shell/modal.h"
#include "engine/shell/shell.h"
#include "engine/shell/theme.h"
#include "engine/shell/ribbon_tab_row.h"

namespace vantor {

bool keepsOwnUndo(const QWidget* w) {
  if (!w) return false;
  if (qobject_cast<const QLineEdit*>(w) || qobject_cast<const QAbstractSpinBox*>(w) || qobject_cast<const QComboBox*>(w) ||
      qobject_cast<const QPlainTextEdit*>(w) || qobject_cast<const QTextEdit*>(w))
    return true;
  const auto* label = qobject_cast<const QLabel*>(w);
  // A label whose text can only be selected does not count; it must be editable.
  return label && (label->textInteractionFlags() & Qt::TextEditable);
}

UndoUi::UndoUi(Engine& e, Shell& shell) : QObject(&shell.window), e_(e), shell_(shell) {
  MainWindow& w = shell.window;
  auto arrow = [&](const char* name, const char* icon, void (Undo::*run)()) {
    auto* b = new QToolButton(w.tabRow());
    b->setObjectName(name);
    b->setAutoRaise(true);
    followTheme(b, [b, &icons = shell_.icons, icon] { b->setIcon(icons.icon(icon, activeTheme().text, 18)); });
    QObject::connect(b, &QToolButton::clicked, this, [this, run] { (e_.undo.*run)(); });
    return b;
  };
  undo_ = arrow("undoButton", "undo", &Undo::undo);
  redo_ = arrow("redoButton", "redo", &Undo::redo);
  w.tabRow()->undoSlot()->addWidget(undo_);
  w.tabRow()->undoSlot()->addWidget(redo_);

  // The callback captures this, so the destructor clears it.
  e_.undo.ui = [this] { refresh(); };
  qApp->installEventFilter(this);
  refresh();
}

UndoUi::~UndoUi() { e_.undo.ui = nullptr; }

void UndoUi::refresh() {
  undo_->setEnabled(!e_.undo.past.empty());
  undo_->setToolTip(QString::fromStdString(e_.undo.undoTip()));
  redo_->setEnabled(!e_.undo.future.empty());
  redo_->setToolTip(QString::fromStdString(e_.undo.redoTip()));
}

bool UndoUi::key(bool redo) {
  // False lets the key travel on to the focused control. With an empty history the answer is still
  // true, and the history itself shows that there is nothing to undo.
  if (!e_.station.open || shell_.window.modal()->isOpen() || keepsOwnUndo(QApplication::focusWidget())) return false;
  redo ? e_.undo.redo() : e_.undo.undo();
  return true;
}

bool UndoUi::eventFilter(QObject* watched, QEvent* event) {
  const QEvent::Type t = event->type();
  if (t != QEvent::MouseButtonPress && t != QEvent::MouseButtonRelease && t != QEvent::KeyPress &&
      t != QEvent::KeyRelease)
    return false;
  // Widgets only: Qt hands input to the window object first, then to the widget under it.
  if (!watched->isWidgetType()) return false;
  if (t == QEvent::MouseButtonPress) {
    e_.undo.pointerDown();
    return false;
  }
  if (t == QEvent::MouseButtonRelease) {
    e_.undo.pointerUp();
    return false;
  }
  auto* k = static_cast<QKeyEvent*>(event);
  if (t == QEvent::KeyRelease) {
    // A key held down sends repeated releases; only the real one counts as the key going up.
    if (!k->isAutoRepeat()) e_.undo.keyUp();
    return false;
  }
  // Ctrl (or Cmd) with Z, Y or Shift+Z; never with Alt.
  const Qt::KeyboardModifiers m = k->modifiers() & ~Qt::KeypadModifier;
  const bool command = (m & (Qt::ControlModifier | Qt::MetaModifier)) && !(m & Qt::AltModifier);
  if (!command) return false;
  const bool shift = m & Qt::ShiftModifier;
  if (k->key() == Qt::Key_Z && !shift) return key(false);
  // Shift+Z and plain Y both redo, while Shift+Y matches neither and passes through.
  if ((k->key() == Qt::Key_Z && shift) || (k->key() == Qt::Key_Y && !shift)) return key(true);
  return false;
}

}  // namespace vantor
