#pragma once
// The studio's drop-down: a QComboBox that draws its arrow as a thin chevron in the theme's muted
// text colour (the style sheet leaves the drop-down area empty), like the studio's other line icons.
#include <QComboBox>

namespace vantor {

class SelectBox : public QComboBox {
  Q_OBJECT
public:
  explicit SelectBox(QWidget* parent = nullptr) : QComboBox(parent) {}

protected:
  void paintEvent(QPaintEvent* event) override;
};

}  // namespace vantor
