#pragma once
// A padded group of loose rows in a panel body. The body itself has no side margins so that folds
// reach its edges; rows outside a fold go in a pad to line up with the folds' contents.
#include <initializer_list>

#include <QHBoxLayout>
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

// Widgets side by side; the one at stretchAt takes the spare width.
inline QWidget* hrow(std::initializer_list<QWidget*> items, int stretchAt = -1) {
  auto* w = new QWidget;
  auto* row = new QHBoxLayout(w);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(6);
  int i = 0;
  for (QWidget* c : items) row->addWidget(c, i++ == stretchAt ? 1 : 0);
  return w;
}

}  // namespace vantor
