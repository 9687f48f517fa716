/*
 * Builds a row of checkable buttons, one per option and equally wide, that stand for a single
 * value. A click and a call from code both go through set, but only a click reports to onChange.
 */
#include "engine/shell/seg_buttons.h"

#include <QHBoxLayout>

namespace vantor {

SegButtons::SegButtons(std::vector<SegOption> options, const std::string& value,
                       std::function<void(const std::string&)> onChange, QWidget* parent)
    : QWidget(parent), options_(std::move(options)) {
  setProperty("role", "seg");
  setAttribute(Qt::WA_StyledBackground);
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(2, 2, 2, 2);
  row->setSpacing(2);
  for (const SegOption& o : options_) {
    auto* b = new QPushButton(QString::fromStdString(o.label), this);
    b->setCheckable(true);
    b->setCursor(Qt::PointingHandCursor);
    if (!o.tooltip.empty()) b->setToolTip(QString::fromStdString(o.tooltip));
    // set runs before onChange, so a handler already reads the new value. It also checks the
    // current button again when a click on it has toggled it off.
    connect(b, &QPushButton::clicked, this, [this, v = o.value, onChange] {
      set(v);
      if (onChange) onChange(v);
    });
    buttons_.push_back(b);
    row->addWidget(b, 1);
  }
  set(value);
}

void SegButtons::set(const std::string& v) {
  value_ = v;
  for (std::size_t i = 0; i < options_.size(); ++i) buttons_[i]->setChecked(options_[i].value == v);
}

}  // namespace vantor
