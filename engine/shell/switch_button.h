#pragma once
// An on/off switch: a rounded track with a knob, in the accent colour when on.
#include <QAbstractButton>

namespace vantor {

class SwitchButton : public QAbstractButton {
  Q_OBJECT
public:
  explicit SwitchButton(QWidget* parent = nullptr);
  QSize sizeHint() const override { return {34, 20}; }

protected:
  void paintEvent(QPaintEvent*) override;
};

}  // namespace vantor
