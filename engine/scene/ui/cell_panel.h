#pragma once
// The Cell panel of the side pane: what the active robot carries (its own tool, the pointer or an
// imported tool), the settings of a conveyor (motion, start and stop, feed, signals, tracking), of
// a sensor box, and of a loose tool. It shows the selected conveyor, sensor
// or tool, else the first conveyor; a conveyor's or sensor's menu opens it on that object, and
// the object shown offers the same menu from a button beside its name.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <QPoint>

#include "engine/core/bus.h"
#include "engine/shell/menu_item.h"
#include "engine/shell/panel.h"

class QWidget;

namespace vantor {

struct Engine;
struct SceneObject;
struct Tool;
class F;
class RobotInstance;
class UI;

class CellPanel {
public:
  CellPanel(Engine& e, UI& ui);
  Panel record();

  std::optional<int> chosen;  // the scene object shown, by id
  // Opens a menu at a global position; filled by the studio. Unset, the menu buttons do nothing.
  std::function<void(const std::vector<MenuItem>& items, QPoint global)> openMenu;

private:
  void render(Body& b);
  SceneObject* shown();
  void conveyor(Body& b, SceneObject& c);
  void sensor(Body& b, SceneObject& s);
  void tool(Body& b, Tool& t);
  void endEffector(Body& b);
  QWidget* toolRows(const F& f, RobotInstance& rb, Tool& t);
  QWidget* tcpRows(const F& f, RobotInstance& rb, Tool& t);
  // Starts (or cancels) setting the TCP from three points picked in the view.
  QWidget* threePoints(const F& f);
  // The object's name with the button that opens its menu.
  QWidget* heading(const F& f, SceneObject& o);
  std::vector<MenuItem> attachItems(int toolId);
  void popup(const std::vector<MenuItem>& items, QWidget* under);
  void changed();

  Engine& e_;
  UI& ui_;
  ScopedSubscription sceneSub_, stationSub_, wobj3Sub_;
};

}  // namespace vantor
