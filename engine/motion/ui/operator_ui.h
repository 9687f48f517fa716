#pragma once
// The operator's part of the studio: the Jog, Control and I/O panels registered with the UI, the
// top bar's robot controls and the drawer's Jacobian and Readouts tabs. Built once the shell
// exists and before it starts, so the rail shows the panels.
#include <memory>

#include "engine/motion/ui/control_panel.h"
#include "engine/motion/ui/io_panel.h"
#include "engine/motion/ui/jog_panel.h"

namespace vantor {

struct Engine;
class RobotControls;
class Shell;

class OperatorUi {
public:
  OperatorUi(Engine& e, Shell& shell);

  JogPanel jog;
  ControlPanel control;
  IoPanel io;
  RobotControls* controls;  // owned by the window
};

}  // namespace vantor
