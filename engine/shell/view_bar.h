#pragma once
// The view toolbar: a row of icon buttons in the 3D view's top left corner (play and stop, view all
// and orientation, the two freehand modes), redrawn from viewBarItems on every view:changed and
// program or robot change. It folds to its first button and hides through the window layout's
// switches "vw" "folded" and "vw" "toolbar". Each button's rich tooltip shows after the pointer has
// rested 450 ms on it (also on a disabled one) and goes when it leaves. Presses, wheel turns and
// double clicks on the bar stay with it, never reaching the view; a right-click offers "Hide the
// view toolbar".
#include <string>
#include <vector>

#include <QTimer>
#include <QWidget>

#include "engine/core/bus.h"
#include "engine/shell/view_bar_items.h"

class QHBoxLayout;
class QToolButton;

namespace vantor {

class ContextMenu;
class IconSet;
class Layout;

class ViewBar : public QWidget {
  Q_OBJECT
public:
  static constexpr int tipDelayMs = 450, margin = 10;

  // view is the widget the bar sits in (its parent), gizmo and framing those of that view.
  ViewBar(Engine& e, Gizmo& gizmo, View& framing, ContextMenu& menu, const IconSet& icons, QWidget* view);

  // From now on the bar folds and hides with the window layout's switches (unfolded until then).
  void follow(Layout& layout);

  void redraw();
  // The shown buttons, in order, with their records.
  const std::vector<ViewBarItem>& items() const { return items_; }
  QToolButton* button(const std::string& id) const;
  // The rich tooltip a button shows (empty for an id not shown).
  QString tipOf(const std::string& id) const;
  // The tooltip on screen now, if any.
  bool tipShown() const { return tipShown_; }

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;

private:
  void place();
  void build();
  void write(QToolButton* b, const ViewBarItem& item);
  void showTip();
  void hideTip();

  Engine& e_;
  Gizmo& gizmo_;
  View& framing_;
  ContextMenu& menu_;
  const IconSet& icons_;
  Layout* layout_ = nullptr;
  QHBoxLayout* row_;
  std::vector<ViewBarItem> items_;
  std::vector<QToolButton*> buttons_;
  std::vector<QWidget*> separators_;
  QTimer tipTimer_;
  std::string resting_;  // the button the pointer rests on
  bool tipShown_ = false;
  std::vector<ScopedSubscription> subs_;
};

}  // namespace vantor
