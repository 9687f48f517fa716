#include "engine/shell/field_edit.h"

#include <QFocusEvent>
#include <QMouseEvent>

namespace vantor {

void FieldEdit::mousePressEvent(QMouseEvent* event) {
  const bool had = hasFocus();
  QLineEdit::mousePressEvent(event);
  if (!had) selectAll();
}

void FieldEdit::focusInEvent(QFocusEvent* event) {
  QLineEdit::focusInEvent(event);
  Q_EMIT focusChanged(true);
}

void FieldEdit::focusOutEvent(QFocusEvent* event) {
  QLineEdit::focusOutEvent(event);
  Q_EMIT focusChanged(false);
}

}  // namespace vantor
