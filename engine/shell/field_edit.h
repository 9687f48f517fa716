#pragma once
// A text field that selects its whole content when clicked into, so typing replaces it. Focus
// given back by a panel redraw does not select.
#include <QLineEdit>

namespace vantor {

class FieldEdit : public QLineEdit {
  Q_OBJECT
public:
  using QLineEdit::QLineEdit;

Q_SIGNALS:
  void focusChanged(bool in);

protected:
  void mousePressEvent(QMouseEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;

private:
  bool selectOnPress_ = false;
};

}  // namespace vantor
