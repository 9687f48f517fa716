#pragma once
// The operator's part of the studio: the Jog, Control, I/O, Safety, Work objects, Program and Cell panels registered with the UI
// (and, opened from the program's menus, Configurations, Auto path and Align orientation; from the Cell panel, Create tool), the
// tab row's robot controls, the status bar's teach template and the drawer's Jacobian and Readouts tabs. Built once the shell
// exists and before it starts, so the registry has the panels when it starts.
#include <memory>

#include "engine/motion/ui/control_panel.h"
#include "engine/motion/ui/io_panel.h"
#include "engine/motion/ui/jog_panel.h"
#include "engine/motion/ui/safety_view.h"
#include "engine/motion/ui/wobj_panel.h"
#include "engine/program/ui/align_panel.h"
#include "engine/program/ui/auto_path_panel.h"
#include "engine/program/ui/configs_panel.h"
#include "engine/program/ui/program_panel.h"
#include "engine/robot/ui/robot_props.h"
#include "engine/robot/ui/struct_doc.h"
#include "engine/scene/ui/cell_panel.h"
#include "engine/scene/ui/create_tool_panel.h"

namespace vantor {

struct Engine;
class RobotControls;
class TemplateChips;
class Shell;
class BrowserView;

class OperatorUi {
public:
  OperatorUi(Engine& e, Shell& shell);

  JogPanel jog;
  ControlPanel control;
  IoPanel io;
  SafetyView safety;
  WobjPanel wobjs;
  ProgramPanel program;
  CellPanel cell;
  CreateToolPanel createTool;
  ConfigsView configs;
  AutoPathView autoPath;
  AlignView align;
  StructDoc structure;
  RobotProps robotProps;
  RobotControls* controls;  // owned by the window
  TemplateChips* templateChips;  // owned by the status bar
  BrowserView* browser;          // owned by the side pane
};

}  // namespace vantor
