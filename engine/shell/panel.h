#pragma once
// The panel record (registered once by the module that owns the panel) and the body a panel's
// render fills. render builds everything afresh on every redraw.
#include <functional>
#include <string>

class QLayout;
class QVBoxLayout;
class QWidget;

namespace vantor {

class F;

class Body {
public:
  Body(QWidget* widget, QVBoxLayout* layout, const F& f) : widget_(widget), layout_(layout), f(f) {}

  // Appends a control (a row, a fold, a section …) below the others.
  void add(QWidget* control);
  void addStretch();
  // A column with the panels' padding, appended below the others, for controls laid out by hand.
  QVBoxLayout* column();
  QWidget* widget() const { return widget_; }

private:
  QWidget* widget_;
  QVBoxLayout* layout_;

public:
  const F& f;
};

struct Panel {
  std::string id;     // unique key: "robot", "jog", "program", "scene", …
  std::string title;  // the side pane's tab shows it unless tab is given
  std::string icon;
  std::string shortLabel;                 // the rail button's label
  std::function<std::string()> heading;   // the header's text; default title
  std::function<QWidget*()> actions;      // controls in the header beside the heading
  std::function<void(Body&)> render;      // required
  std::function<void()> tick;             // about every 66 ms while shown and a robot exists
  std::function<std::string()> tab;       // the side pane tab's text (it may name the selection)
  bool noRobot = false;                   // also works in a station without a robot
  int paneWidth = 0;                      // a wider side pane while shown, in px; 0: the standard width
  std::function<void()> opened;           // each time it is shown, before it is drawn
  bool offRail = false;                   // opened from menus only: no rail button
};

// The side pane tab's text: tab() when given, else the title.
std::string panelTabText(const Panel& panel);
std::string panelHeading(const Panel& panel);

inline constexpr const char* noRobotLine = "Add a robot to the station first: Home \u203a Robot library.";

}  // namespace vantor
