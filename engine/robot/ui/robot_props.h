#pragma once
// The Robot settings option: the active robot's configuration in tabs (tool, tool-centre point,
// mounting, home pose, gripper, planning chain) in the side pane.
#include <string>

#include "engine/shell/panel.h"

namespace vantor {

struct Engine;
class UI;

class RobotProps {
public:
  RobotProps(Engine& e, UI& ui);
  Panel record();

  std::string tab = "ee";

  // The same tab again closes the option and returns to the station browser.
  void open(const std::string& tab);
  // Shows the tab, never closes.
  void goTo(const std::string& tab);
  // Chooses a new base: the tip is kept when it lies below it, else moved (see structure::tipForBase).
  void setBase(const std::string& base);

private:
  void render(Body& b);
  void tcpTab(Body& b);
  void mountTab(Body& b);
  void homeTab(Body& b);
  void chainTab(Body& b);

  Engine& e_;
  UI& ui_;
};

}  // namespace vantor
