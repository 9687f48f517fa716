#pragma once
// The robot a command works with, given as --builtin ID or --robot FILE (URDF or xacro), loaded
// through the engine's load pipeline.
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/app/engine.h"
#include "engine/robot/robot_instance.h"
#include "tools/cli/command.h"

namespace vantor::cli {

// --builtin, --robot, --root, --arg, --assets.
std::vector<OptionSpec> robotOptions();
inline constexpr const char* kRobotUsage =
    "(--builtin ID | --robot FILE) [--root DIR] [--arg name:=value]... [--assets DIR]";

// Exactly one of --builtin and --robot (UsageError otherwise); vantor::Error when it cannot be loaded.
// With positionalFile the file is the command's one positional argument instead of --robot FILE.
std::unique_ptr<RobotInstance> loadRobot(const Args& args, bool positionalFile = false);

// Calls add with each protective-stop message the controller announces, while the subscription lives.
Subscription onProtectiveStop(Engine& e, std::function<void(std::string)> add);

// The --csv trace file with its header row: the leading columns, then one per joint of rb; a closed
// stream without --csv; vantor::Error when it cannot be written.
std::ofstream openTraceCsv(const Args& args, const RobotInstance& rb, const std::string& leadingColumns);

}  // namespace vantor::cli
