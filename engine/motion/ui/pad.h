#pragma once
// A padded group of loose rows in a panel body. The body itself has no side margins so that folds
// reach its edges; rows outside a fold go in a pad to line up with the folds' contents.
#include <QVBoxLayout>
#include <QWidget>

namespace vantor {

class Pad {
public:
  Pad() : widget(new QWidget), layout_(new QVBoxLayout(widget)) {
    layout_->setContentsMargins(14, 10, 14, 10);
    layout_->setSpacing(8);
  }
  void add(QWidget* w) { layout_->addWidget(w); }

  QWidget* widget;

private:
  QVBoxLayout* layout_;
};

}  // namespace vantor
