#pragma once
// The hint shown over the window while files are dragged over it.
#include <QWidget>

namespace vantor {

class DropHint : public QWidget {
  Q_OBJECT
public:
  explicit DropHint(QWidget* window);

protected:
  void paintEvent(QPaintEvent*) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
};

}  // namespace vantor
