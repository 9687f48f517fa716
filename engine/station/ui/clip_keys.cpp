/*
 * Turns Ctrl+C and Ctrl+V presses anywhere in the application into copy and paste on the engine's
 * clip object. The filter sits on the application object, so it sees a press before the focused
 * widget does. It asks actionFor what the press means at that moment and consumes it only when it
 * has acted.
 */
#include "engine/station/ui/clip_keys.h"

#include <cstring>

#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>

#include "engine/app/engine.h"
#include "engine/shell/modal.h"

namespace vantor {

namespace {

// Widgets whose own copy and paste the keys belong to.
bool editsText(const QWidget* w) {
  return qobject_cast<const QLineEdit*>(w) || qobject_cast<const QAbstractSpinBox*>(w) ||
         qobject_cast<const QTextEdit*>(w) || qobject_cast<const QPlainTextEdit*>(w) || qobject_cast<const QComboBox*>(w);
}

}  // namespace

ClipKeys::ClipKeys(Engine& e, const Modal* modal, QObject* parent) : QObject(parent), e_(e), modal_(modal) {
  qApp->installEventFilter(this);
}

const char* ClipKeys::actionFor(int key, Qt::KeyboardModifiers mods) const {
  if (key != Qt::Key_C && key != Qt::Key_V) return "";
  // Ctrl+Shift+V, for example, passes this test for Ctrl but is turned down for the Shift.
  if (!(mods & (Qt::ControlModifier | Qt::MetaModifier)) || (mods & (Qt::AltModifier | Qt::ShiftModifier))) return "";
  if (!e_.station.open) return "";
  if (QApplication::activeModalWidget() || (modal_ && modal_->isOpen())) return "";
  const QWidget* focus = QApplication::focusWidget();
  if (focus && editsText(focus)) return "";
  if (key == Qt::Key_C) {
    // With nothing focused the cast gives null, so Ctrl+C still copies.
    const auto* label = qobject_cast<const QLabel*>(focus);
    if (label && label->hasSelectedText()) return "";
    return "copy";
  }
  return "paste";
}

bool ClipKeys::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() != QEvent::KeyPress || !watched->isWidgetType()) return false;
  auto* k = static_cast<QKeyEvent*>(event);
  const char* act = actionFor(k->key(), k->modifiers());
  if (std::strcmp(act, "copy") == 0) {
    e_.clip.copy();
  } else if (std::strcmp(act, "paste") == 0) {
    e_.clip.paste(e_.browser.sel);
  } else {
    // Any other press goes on to its widget as usual.
    return false;
  }
  return true;
}

}  // namespace vantor
