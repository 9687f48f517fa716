/*
 * Recomputes a wrapped label's minimum height on every resize, through a filter object the label
 * owns.
 */
#include "engine/shell/fit_height.h"

#include <QEvent>
#include <QLabel>

namespace vantor {

namespace {

class FitOnResize : public QObject {
public:
  explicit FitOnResize(QLabel* label) : QObject(label) { label->installEventFilter(this); }

  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Resize) {
      auto* l = static_cast<QLabel*>(watched);
      const int h = l->heightForWidth(l->width());
      // Setting only a changed height keeps a resize caused by this from repeating itself.
      if (h > 0 && h != l->minimumHeight()) l->setMinimumHeight(h);
    }
    return false;
  }
};

}  // namespace

QLabel* fitHeight(QLabel* label) {
  label->setWordWrap(true);
  new FitOnResize(label);
  return label;
}

}  // namespace vantor
