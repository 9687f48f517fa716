#pragma once
// A station given on the command line: one or more robots, each --builtin ID or --robot FILE
// optionally followed by --name NAME, --at X,Y,Z,YAW (m and degrees), --robot-targets FILE (the
// robot's taught targets) and --tool FILE or --pointer (what it carries; before any robot: the
// first one's), and --scene FILE, a JSON array of scene-object records. The first robot
// is the active one and runs the program; programs address the others by their names. --targets
// FILE, anywhere on the line, gives the first robot's targets.
#include <string>
#include <vector>

#include "tools/cli/command.h"
#include "tools/cli/program_input.h"

namespace vantor {
struct Engine;
class RobotInstance;
}  // namespace vantor

namespace vantor::cli {

// The robot options made repeatable, with --name, --at, --robot-targets, --targets and --scene.
std::vector<OptionSpec> stationOptions();
inline constexpr const char* kStationUsage =
    "(--builtin ID | --robot FILE) [--name NAME] [--at X,Y,Z,YAW] [--robot-targets FILE] [--tool FILE | --pointer]... "
    "[--targets FILE] "
    "[--scene FILE] [--root DIR] [--arg name:=value]... [--assets DIR]";

// Loads every robot at its home joints into the robot library, the first one active with the
// program (its targets, when given, replacing the program's own), each other one with its
// --robot-targets as the targets of its stored program; then the program's work objects and the
// scene objects. UsageError for options out of place; vantor::Error when a file cannot be used.
RobotInstance& setupStation(Engine& e, const Args& args, ProgramFile program);

}  // namespace vantor::cli
