#include "tools/cli/robot_args.h"

#include <chrono>
#include <optional>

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
          {"arg", "name:=value", "xacro: an argument value", true},
          {"assets", "DIR", "the system's assets folder (default: found from the executable's location)"}};
}

std::unique_ptr<RobotInstance> loadRobot(const Args& args, bool positionalFile) {
  std::string file;
  if (positionalFile) {
    if (args.has("builtin") && !args.positional.empty()) throw UsageError("give FILE or --builtin, not both");
    if (!args.has("builtin")) {
      args.expectPositional(1, "FILE");
      file = args.positional[0];
    }
  } else {
    if (args.has("builtin") == args.has("robot")) throw UsageError("give one of --builtin ID and --robot FILE");
    if (args.has("robot")) file = args.value("robot");
  }
  QueueExecutor executor;
  RobotLoader loader(executor, nullptr, args.has("assets") ? AssetsFolder::at(args.value("assets")) : AssetsFolder::find());
  std::unique_ptr<RobotInstance> rb;
  RobotReady ready = [&](std::unique_ptr<RobotInstance> r) { rb = std::move(r); };
  if (args.has("builtin")) {
    const BuiltinDef* def = BUILTIN().byId(args.value("builtin"));
    if (!def) throw Error("no built-in robot " + args.value("builtin"));
    loader.buildBuiltin(*def, nullptr, ready);
  } else {
    std::optional<std::string> root;
    if (args.has("root")) root = args.value("root");
    XacroInput input = xacroInput(file, root);
    loader.buildFromFiles(std::make_shared<FileSet>(std::move(input.files)), input.mainPath,
                          xacroArgs(args.values("arg")), nullptr, ready);
  }
  executor.runUntil([&] { return rb != nullptr; }, std::chrono::minutes(5));
  if (!rb) throw Error("the robot did not finish loading");
  return rb;
}

Subscription onProtectiveStop(Engine& e, std::function<void(std::string)> add) {
  return e.bus.on(ev::ctlState, [&e, add = std::move(add)](const BusArgs& a) {
    if (e.ctl.state == CtlState::stopped && a.has(0)) add(a.get<std::string>(0));
  });
}

std::ofstream openTraceCsv(const Args& args, const RobotInstance& rb, const std::string& leadingColumns) {
  std::ofstream csv;
  if (!args.has("csv")) return csv;
  csv.open(args.value("csv"));
  if (!csv) throw Error("cannot write " + args.value("csv"));
  csv << leadingColumns;
  for (const KinDof& d : rb.kin->dofs) csv << ',' << d.name;
  csv << '\n';
  return csv;
}

}  // namespace vantor::cli
