#pragma once
// The Control panel: the controller's mode, the effort-mode gains and feed-forward, velocity
// commands, Cartesian jog limits, gravity and payload.
#include <string>

#include "engine/motion/controller.h"
#include "engine/shell/panel.h"

namespace vantor {

struct Engine;
class UI;

class ControlPanel {
public:
  ControlPanel(Engine& e, UI& ui);
  Panel record();

  // The three-way switch: sets the mode, holds the robot where it is and logs the change.
  void setMode(CtlMode m);

private:
  void render(Body& b);
  QWidget* pidFold(const F& f);
  QWidget* feedForwardFold(const F& f);
  QWidget* velocityFold(const F& f);
  QWidget* jogLimitsFold(const F& f);
  QWidget* payloadFold(const F& f);

  Engine& e_;
  UI& ui_;
};

}  // namespace vantor
