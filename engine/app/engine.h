#pragma once
// The engine context: every floor of modules (core services, robots, scene, motion, program, station) and,
// on top, App, which boots the engine and runs the main loop. There are no globals, so two engines
// in one process are independent.
#include "engine/app/app.h"
#include "engine/app/structure.h"
#include "engine/robot/importer.h"
#include "engine/station/station_context.h"

namespace vantor {

struct Engine : StationContext {
  using StationContext::StationContext;

  App app{*this};
  Structure structure{*this};
  // Imported robots join the station, which saves them with their files; App activates them.
  Importer importer{*this, [this](std::unique_ptr<RobotInstance> rb, bool go) { return station.addImported(std::move(rb), go); }};
};

}  // namespace vantor
