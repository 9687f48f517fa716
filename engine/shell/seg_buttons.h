#pragma once
// Segmented buttons: one of several values, each a button with a label and a tooltip.
#include <functional>
#include <string>
#include <vector>

#include <QPushButton>
#include <QWidget>

namespace vantor {

struct SegOption {
  std::string value, label, tooltip;
};

class SegButtons : public QWidget {
  Q_OBJECT
public:
  SegButtons(std::vector<SegOption> options, const std::string& value, std::function<void(const std::string&)> onChange,
             QWidget* parent = nullptr);
  // Marks the button of v (none when v is not an option).
  void set(const std::string& v);
  const std::string& value() const { return value_; }
  QPushButton* button(std::size_t i) const { return buttons_.at(i); }

private:
  std::vector<SegOption> options_;
  std::vector<QPushButton*> buttons_;
  std::string value_;
};

}  // namespace vantor
