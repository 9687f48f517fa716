#pragma once
// The form builders every panel uses: each call makes a control (a Qt widget, parented when the
// panel adds it to its body). Values are in the engine's internal units unless the caller converts.
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "engine/shell/fold.h"
#include "engine/shell/num_box.h"
#include "engine/shell/seg_buttons.h"
#include "engine/shell/switch_button.h"
#include "engine/shell/vec_box.h"

class QComboBox;
class QLabel;
class QPushButton;
class QToolButton;

namespace vantor {

class IconSet;

struct SelOption {
  std::string value, label;
  SelOption(std::string v) : value(v), label(std::move(v)) {}
  SelOption(const char* v) : SelOption(std::string(v)) {}
  SelOption(std::string v, std::string l) : value(std::move(v)), label(std::move(l)) {}
};

class F {
public:
  F(const IconSet& icons, FoldMemory& folds) : icons_(icons), folds_(folds) {}

  NumBox* num(double value, std::function<void(double)> onChange, NumOpts opts = {}) const;
  VecBox* vec(std::vector<double> values, std::function<void(std::vector<double>, std::size_t)> onChange,
              VecOpts opts = {}) const;
  // The name and unit on a line of their own, the boxes below across the full width.
  QWidget* vrow(const std::string& text, const std::string& unit, QWidget* vec) const;
  QWidget* lab(const std::string& text, const std::string& unit = {}) const;
  QWidget* row(const std::string& label, std::initializer_list<QWidget*> controls) const;
  // Column heads over a three-box vector row, with the unit at the right.
  QWidget* vecHead(const std::string& a, const std::string& b, const std::string& c, const std::string& unit) const;

  SwitchButton* sw(bool on, std::function<void(bool)> onChange, const std::string& title = {}) const;
  // A label with a switch at the right; the hint is the row's tooltip.
  QWidget* swRow(const std::string& label, bool on, std::function<void(bool)> onChange,
                 const std::string& hint = {}) const;
  QComboBox* sel(const std::vector<SelOption>& options, const std::string& value,
                 std::function<void(const std::string&)> onChange, const std::string& cls = {}) const;
  SegButtons* seg(std::vector<SegOption> options, const std::string& value,
                  std::function<void(const std::string&)> onChange, const std::string& cls = {}) const;
  // cls: "primary", "danger", "ghost" or none.
  QPushButton* btn(const std::string& label, std::function<void()> onClick, const std::string& cls = {},
                   const std::string& icon = {}) const;
  QToolButton* ibtn(const std::string& icon, std::function<void()> onClick, const std::string& title = {},
                    const std::string& cls = {}) const;

  Fold* fold(const std::string& id, const std::string& title, const std::string& summary,
             const std::vector<QWidget*>& children, bool openDefault = false) const;
  QWidget* sec(const std::string& title, const std::vector<QWidget*>& children, QWidget* extra = nullptr) const;

  // A hint or note line. Unless it stays, a panel redraw moves its text into a tooltip.
  QLabel* hint(const std::string& text, bool stay = false) const;

  const IconSet& icons() const { return icons_; }

private:
  const IconSet& icons_;
  FoldMemory& folds_;
};

// The parts one under another, 8 px apart, without margins; null parts are left out.
QWidget* column(std::initializer_list<QWidget*> parts);

}  // namespace vantor
