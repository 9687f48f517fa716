#pragma once
// A one-line label that ends in "…" when its text does not fit, with the whole text as its tooltip
// then, so a long status message is never cut silently.
#include <QLabel>

namespace vantor {

class ElidedLabel : public QLabel {
  Q_OBJECT
public:
  explicit ElidedLabel(QWidget* parent = nullptr) : QLabel(parent) {}

  // Sets the text (when it changed) and the tooltip that goes with it.
  void setLine(const QString& text);
  // Whether the text is cut at the label's present width.
  bool elided() const;

protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

private:
  void syncTip();
};

}  // namespace vantor
