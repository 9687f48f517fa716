#pragma once
// The program floor of the engine context: the program, its execution, the fleet, which runs
// program blocks on the station's other robots, the path, target and configuration commands, and
// the cell logic's link to execution.
#include "engine/motion/motion_context.h"
#include "engine/program/align_targets.h"
#include "engine/program/cell_link.h"
#include "engine/program/configs.h"
#include "engine/program/execution.h"
#include "engine/program/fleet.h"
#include "engine/program/path_tools.h"
#include "engine/program/paths.h"
#include "engine/program/program.h"

namespace vantor {

struct ProgramContext : MotionContext {
  using MotionContext::MotionContext;

  Program program{*this};
  Execution exec{*this};
  Fleet fleet{*this};
  Configs configs{*this};
  Paths paths{*this};
  PathTools pathTools{*this};
  AlignTargets align{*this};
  CellLink cellLink{*this};
};

}  // namespace vantor
