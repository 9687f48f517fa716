#pragma once
// The Cell panel of the side pane: what the active robot carries (its own tool, the pointer or an
// imported tool), the settings of a conveyor (motion, start and stop, feed, signals, tracking), of
// a sensor box, and of a loose tool. It shows the selected conveyor, sensor
// or tool, else the first conveyor; a conveyor's or sensor's menu opens it on that object.
#include <optional>
#include <string>

#include "engine/core/bus.h"
#include "engine/shell/panel.h"

class QWidget;

namespace vantor {

struct Engine;
struct SceneObject;
struct Tool;
class UI;

class CellPanel {
public:
  CellPanel(Engine& e, UI& ui);
  Panel record();

  std::optional<int> chosen;  // the scene object shown, by id

private:
  void render(Body& b);
  SceneObject* shown();
  void conveyor(Body& b, SceneObject& c);
  void sensor(Body& b, SceneObject& s);
  void tool(Body& b, Tool& t);
  void endEffector(Body& b);
  void changed();

  Engine& e_;
  UI& ui_;
  ScopedSubscription sceneSub_, stationSub_;
};

}  // namespace vantor
