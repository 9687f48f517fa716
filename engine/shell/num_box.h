#pragma once
// A number box: optional label before the number ("pre:") and unit after it inside the box. The
// value is committed on Enter (which also leaves the box) and when the box is left, once per edit;
// typed values are bounded by min and max. live gets the number while typing and on focus, and
// nothing when the box is left.
#include <functional>
#include <optional>
#include <string>

#include <QFrame>

#include "engine/shell/number_text.h"

namespace vantor {

class FieldEdit;

struct NumOpts {
  std::optional<double> step;
  int dp = 3;
  std::optional<double> min, max;
  std::string title;  // tooltip
  int w = 0;          // width in pixels; 0: stretch
  std::string widest; // the longest number the box will show: it is made wide enough for it
  std::string pre;    // shown before the number, followed by ":"
  std::string suf;    // unit after the number
  std::string cls;
  std::function<void(std::optional<double>)> live;
};

class NumBox : public QFrame {
  Q_OBJECT
public:
  NumBox(double value, std::function<void(double)> onChange, NumOpts opts, QWidget* parent = nullptr);

  // Changes the shown value unless the box has focus (the user is typing in it).
  void set(double v);
  double value() const { return value_; }
  FieldEdit* edit() const { return edit_; }

private:
  void commit();
  void showValue();

  double value_;
  std::function<void(double)> onChange_;
  NumOpts opts_;
  CommitGate gate_;
  FieldEdit* edit_;
};

}  // namespace vantor
