#pragma once
// The ribbon under the tab row: the shown tab's groups drawn from their records, rebuilt on every
// draw. Big buttons carry their label on two lines; columns stack small buttons; the speed field
// is the override slider. Each button has a rich tooltip 450 ms after the pointer rests on it,
// disabled ones too, with the reason; any press, wheel or key hides it. The wheel scrolls the
// ribbon sideways when it is wider than the window. A button that had the focus gets it back
// after a redraw.
#include <functional>
#include <string>

#include <QScrollArea>
#include <QTimer>

#include "engine/shell/ribbon_item.h"

class QLabel;
class QToolButton;

namespace vantor {

class IconSet;

class Ribbon : public QScrollArea {
  Q_OBJECT
public:
  static constexpr int height = 96;
  static constexpr int tipDelayMs = 450;

  Ribbon(const IconSet& icons, QWidget* window, QWidget* parent = nullptr);

  void draw(const RibbonTab& tab, const RibbonState& state);
  void setMinimised(bool on);
  bool minimised() const { return minimised_; }
  // Told when the ribbon folds or unfolds (a double-click on a tab, Ctrl+F1, a menu).
  std::function<void(bool minimised)> minimisedChanged;

  // A button was pressed (after its tooltip went): runs the item or opens its menu under the button.
  std::function<void(const RibbonItem& item, QToolButton* button)> pressed;
  // Makes the override slider of a { field: "speed" } item.
  std::function<QWidget*()> speedField;

  int draws() const { return draws_; }
  // The groups of the tab drawn last.
  QWidget* content() const { return content_; }
  // The rich tooltip, for tests and pictures; null before the first one.
  QLabel* tip() const { return tip_; }
  void showTip(QWidget* button);
  void hideTip();

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;

private:
  QToolButton* button(const RibbonItem& item, const RibbonState& state, bool small);
  QWidget* group(const RibbonGroup& g, const RibbonState& state);

  const IconSet& icons_;
  QWidget* window_;
  QWidget* content_ = nullptr;
  QLabel* tip_ = nullptr;
  QTimer tipTimer_;
  QWidget* tipFor_ = nullptr;
  std::vector<RibbonItem> items_;  // the drawn items, by index in the buttons' "item" property
  bool minimised_ = false;
  int draws_ = 0;
};

// The tooltip's text: the label in bold, the description, and for a disabled button the reason.
QString ribbonTipHtml(const std::string& label, const std::string& title, const std::string& reason);

}  // namespace vantor
