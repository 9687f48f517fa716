#pragma once
// The robot floor of the engine context: the robot loader and the library of this run's robots.
#include "engine/core/context.h"
#include "engine/robot/robot_library.h"
#include "engine/robot/robot_load.h"

namespace vantor {

struct RobotContext : CoreContext {
  using CoreContext::CoreContext;

  RobotLoader robots{executor, &bus};
  RobotLibrary library;
};

}  // namespace vantor
