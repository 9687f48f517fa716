#pragma once
// A station given on the command line: one or more robots, each --builtin ID or --robot FILE
// optionally followed by --name NAME and --at X,Y,Z,YAW (m and degrees), and --scene FILE, a JSON
// array of scene-object records. The first robot is the active one; programs address the others by
// their names.
#include <string>
#include <vector>

#include "engine/app/engine.h"
#include "tools/cli/command.h"

namespace vantor::cli {

// The robot options made repeatable, with --name, --at and --scene.
std::vector<OptionSpec> stationOptions();
inline constexpr const char* kStationUsage =
    "(--builtin ID | --robot FILE) [--name NAME] [--at X,Y,Z,YAW]... [--scene FILE] [--root DIR] "
    "[--arg name:=value]... [--assets DIR]";

// Loads every robot at its home joints into the robot library, the first one active, and the scene
// objects. UsageError for options out of place; vantor::Error when a file cannot be used.
RobotInstance& setupStation(Engine& e, const Args& args);

}  // namespace vantor::cli
