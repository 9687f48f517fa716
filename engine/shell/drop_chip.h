#pragma once
// A status-bar chip that opens a menu: its text with a small downward chevron at the right.
#include <QToolButton>

namespace vantor {

class IconSet;

class DropChip : public QToolButton {
  Q_OBJECT
public:
  DropChip(const IconSet& icons, QWidget* parent = nullptr);

protected:
  void paintEvent(QPaintEvent* event) override;

private:
  const IconSet& icons_;
};

}  // namespace vantor
