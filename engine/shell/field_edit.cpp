#include "engine/shell/field_edit.h"

#include <utility>

#include <QFocusEvent>
#include <QMouseEvent>

namespace vantor {

// The press that focuses the field arrives after the focus itself, so focusIn marks it.
void FieldEdit::mousePressEvent(QMouseEvent* event) {
  QLineEdit::mousePressEvent(event);
  if (std::exchange(selectOnPress_, false)) selectAll();
}

void FieldEdit::focusInEvent(QFocusEvent* event) {
  selectOnPress_ = event->reason() == Qt::MouseFocusReason;
  QLineEdit::focusInEvent(event);
  Q_EMIT focusChanged(true);
}

void FieldEdit::focusOutEvent(QFocusEvent* event) {
  QLineEdit::focusOutEvent(event);
  Q_EMIT focusChanged(false);
}

}  // namespace vantor
