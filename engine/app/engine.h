#pragma once
// The engine context: every floor of modules (core services, robots, scene, motion, program, station) and,
// on top, App, which boots the engine and runs the main loop. There are no globals, so two engines
// in one process are independent.
#include "engine/app/app.h"
#include "engine/robot/importer.h"
#include "engine/station/station_context.h"

namespace vantor {

struct Engine : StationContext {
  using StationContext::StationContext;

  App app{*this};
  // Imported robots join the station through App, like every other robot.
  Importer importer{*this, [this](std::unique_ptr<RobotInstance> rb, bool go) { return app.addRobot(std::move(rb), go); }};
};

}  // namespace vantor
