/*
 * Gives each element of the vector its own number box and keeps values_ as the settled state: a
 * change writes its element there before onChange gets the whole vector, while a live value is
 * reported in a copy that leaves values_ alone.
 */
#include "engine/shell/vec_box.h"

#include <QHBoxLayout>

namespace vantor {

VecBox::VecBox(std::vector<double> values, std::function<void(std::vector<double>, std::size_t)> onChange,
               VecOpts opts, QWidget* parent)
    : QWidget(parent), values_(std::move(values)) {
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(6);
  // Shared by the callbacks of all boxes, since each box needs the one function moved in here.
  auto change = std::make_shared<std::function<void(std::vector<double>, std::size_t)>>(std::move(onChange));
  auto live = std::make_shared<decltype(opts.live)>(std::move(opts.live));
  for (std::size_t i = 0; i < values_.size(); ++i) {
    NumOpts o = opts.num;
    o.pre = i < opts.pre.size() ? opts.pre[i] : std::string();
    if (*live)
      o.live = [this, live, i](std::optional<double> v) {
        if (!v) return (*live)(std::nullopt, i);
        std::vector<double> all = values_;
        all[i] = *v;
        (*live)(std::move(all), i);
      };
    auto* box = new NumBox(values_[i], [this, change, i](double v) {
      values_[i] = v;
      if (*change) (*change)(values_, i);
    }, std::move(o), this);
    boxes_.push_back(box);
    row->addWidget(box, 1);
  }
}

void VecBox::set(const std::vector<double>& values) {
  // Stops at the shorter list: with 3 boxes and 2 values, the third box keeps its number.
  for (std::size_t i = 0; i < boxes_.size() && i < values.size(); ++i) {
    boxes_[i]->set(values[i]);
    // Read back from the box, so values_ matches what the box holds.
    values_[i] = boxes_[i]->value();
  }
}

}  // namespace vantor
