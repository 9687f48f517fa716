#pragma once
// The robot a command works with, given as --builtin ID or --robot FILE (URDF or xacro, with --root
// and --arg), or, for the commands that always took one, as the positional FILE.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/atomic_file.h"
#include "engine/core/bus.h"
#include "engine/robot/builtin.h"
#include "engine/robot/robot_instance.h"
#include "tools/cli/command.h"

namespace vantor {
struct Engine;
}  // namespace vantor

namespace vantor::cli {

// --builtin, --robot, --root, --arg: what every command that works with a robot takes.
std::vector<OptionSpec> robotOptions();
// The same with --assets, for the commands that load the robot's meshes.
std::vector<OptionSpec> loadedRobotOptions();
// The usage of those options for the commands that also take the robot file as their positional
// argument, without and with --assets.
inline constexpr const char* kRobotFileUsage =
    "(FILE | --builtin ID | --robot FILE) [--root DIR] [--arg name:=value]...";
inline constexpr const char* kLoadedRobotUsage =
    "(FILE | --builtin ID | --robot FILE) [--root DIR] [--arg name:=value]... [--assets DIR]";

// Whether the command's positional argument may name the robot file.
enum class RobotFile { option, optionOrPositional };

struct RobotChoice {
  const BuiltinDef* builtin = nullptr;  // a built-in robot, else
  std::string file;                     // a robot description file
};

// Exactly one of --builtin ID, --robot FILE and, when allowed, the one positional FILE; fallback
// (a built-in id) when none is given and there is one. UsageError otherwise; vantor::Error for an
// unknown built-in id.
RobotChoice robotChoice(const Args& args, RobotFile positional, const char* fallback = nullptr);

// The chosen robot through the engine's whole load pipeline (meshes, collision spheres, estimated
// inertia); vantor::Error when it cannot be loaded.
std::unique_ptr<RobotInstance> loadRobot(const Args& args, RobotFile positional = RobotFile::option,
                                         const char* fallback = nullptr);

// The --csv trace file with its header row: the leading columns, then one per joint of rb; null
// without --csv. It replaces the file only when committed; vantor::Error when it cannot be written.
std::unique_ptr<AtomicFile> openTraceCsv(const Args& args, const RobotInstance& rb, const std::string& leadingColumns);

}  // namespace vantor::cli
