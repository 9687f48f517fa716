/*
 * Turns a command line's robot options into a loaded robot. robotChoice settles on one source, a
 * built-in definition or a file path; loadRobot hands it to the loader and drains a local executor
 * until the instance arrives. openTraceCsv then starts a trace whose joint columns follow that
 * instance's own joint order.
 */
#include "tools/cli/robot_args.h"

#include <chrono>
#include <optional>

#include "engine/app/engine.h"
#include "engine/core/bus_events.h"
#include "engine/core/error.h"
#include "engine/core/queue_executor.h"
#include "engine/robot/robot_load.h"
#include "tools/cli/xacro_input.h"

namespace vantor::cli {

std::vector<OptionSpec> robotOptions() {
  return {{"builtin", "ID", "a built-in robot (mx58_2, …)"},
          {"robot", "FILE", "a robot description file: URDF or xacro"},
          {"root", "DIR", "read files from DIR (default: FILE's package and the sibling packages it refers to)"},
          {"arg", "name:=value", "xacro: an argument value", true}};
}

std::vector<OptionSpec> loadedRobotOptions() {
  std::vector<OptionSpec> o = robotOptions();
  o.push_back({"assets", "DIR", "the system's assets folder (default: found from the executable's location)"});
  return o;
}

RobotChoice robotChoice(const Args& args, RobotFile positional, const char* fallback) {
  const bool positionalFile = positional == RobotFile::optionOrPositional && !args.positional.empty();
  if (positional == RobotFile::optionOrPositional && args.positional.size() > 1)
    throw UsageError("unexpected argument " + args.positional[1]);
  // Each term counts as 0 or 1: a positional a.urdf together with --builtin mx58_2 gives 2 and is
  // refused.
  const int given = args.has("builtin") + args.has("robot") + positionalFile;
  if (given > 1)
    throw UsageError(positional == RobotFile::option ? "give one of --builtin ID and --robot FILE, not both"
                                                     : "give one of FILE, --builtin ID and --robot FILE, not more");
  RobotChoice choice;
  if (args.has("robot")) {
    choice.file = args.value("robot");
  } else if (positionalFile) {
    choice.file = args.positional[0];
  } else {
    if (given == 0 && !fallback)
      throw UsageError(positional == RobotFile::option ? "give one of --builtin ID and --robot FILE"
                                                       : "give FILE, --builtin ID or --robot FILE");
    // fallback cannot be null when it is used here: with no option given and no fallback, the
    // check above has already thrown.
    const std::string id = args.has("builtin") ? args.value("builtin") : std::string(fallback);
    choice.builtin = BUILTIN().byId(id);
    if (!choice.builtin) throw Error("no built-in robot " + id);
  }
  return choice;
}

std::unique_ptr<RobotInstance> loadRobot(const Args& args, RobotFile positional, const char* fallback) {
  const RobotChoice choice = robotChoice(args, positional, fallback);
  // The load answers through a callback that fills the local rb, so the queue has to be drained
  // before this function returns.
  QueueExecutor executor;
  RobotLoader loader(executor, nullptr, args.has("assets") ? AssetsFolder::at(args.value("assets")) : AssetsFolder::find());
  std::unique_ptr<RobotInstance> rb;
  RobotReady ready = [&](std::unique_ptr<RobotInstance> r) { rb = std::move(r); };
  if (choice.builtin) {
    loader.buildBuiltin(*choice.builtin, nullptr, ready);
  } else {
    // Left empty, root lets xacroInput find the package around the file. --root and --arg are read
    // only on this branch, so a built-in robot ignores them.
    std::optional<std::string> root;
    if (args.has("root")) root = args.value("root");
    XacroInput input = xacroInput(choice.file, root);
    loader.buildFromFiles(std::make_shared<FileSet>(std::move(input.files)), input.mainPath,
                          xacroArgs(args.values("arg")), nullptr, ready);
  }
  executor.runUntil([&] { return rb != nullptr; }, std::chrono::minutes(5));
  if (!rb) throw Error("the robot did not finish loading");
  return rb;
}

std::unique_ptr<AtomicFile> openTraceCsv(const Args& args, const RobotInstance& rb, const std::string& leadingColumns) {
  if (!args.has("csv")) return nullptr;
  auto csv = std::make_unique<AtomicFile>(args.value("csv"));
  std::ostream& out = csv->out();
  out << leadingColumns;
  // The comma goes before each name, so leadingColumns must not end in one: "t" with joints j1 and
  // j2 gives "t,j1,j2". Rows must keep the order of dofs.
  for (const KinDof& d : rb.kin->dofs) out << ',' << d.name;
  out << '\n';
  return csv;
}

}  // namespace vantor::cli
