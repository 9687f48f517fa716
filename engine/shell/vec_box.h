#pragma once
// A row of number boxes editing one vector: onChange gets a copy of all values and the index
// changed; live likewise, with nothing for the values when a box is left.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <QWidget>

#include "engine/shell/num_box.h"

namespace vantor {

struct VecOpts {
  NumOpts num;                  // shared by every box (pre and live are taken per box below)
  std::vector<std::string> pre;  // one label per box
  std::function<void(std::optional<std::vector<double>>, std::size_t index)> live;
};

class VecBox : public QWidget {
  Q_OBJECT
public:
  VecBox(std::vector<double> values, std::function<void(std::vector<double>, std::size_t)> onChange, VecOpts opts,
         QWidget* parent = nullptr);

  void set(const std::vector<double>& values);
  const std::vector<double>& values() const { return values_; }
  NumBox* box(std::size_t i) const { return boxes_.at(i); }

private:
  std::vector<double> values_;
  std::vector<NumBox*> boxes_;
};

}  // namespace vantor
