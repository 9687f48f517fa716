// vantor-cli inspect FILE: the robot model of a description file as JSON.
#include "tools/cli/command.h"
#include "tools/cli/model_json.h"
#include "tools/cli/robot_input.h"
#include "tools/cli/xacro_input.h"

namespace vantor::cli {

namespace {

int run(const Args& args, std::ostream& out) {
  args.expectPositional(1, "FILE");
  const std::string& file = args.positional[0];
  if (!isXacroFile(file)) {
    printJson(out, modelJson(loadRobotFile(file)));
    return 0;
  }
  std::optional<std::string> root;
  if (args.has("root")) root = args.value("root");
  XacroRobot robot = loadXacroRobot(file, root, xacroArgs(args.values("arg")));
  nlohmann::ordered_json json = modelJson(robot.model);
  json["args"] = nlohmann::ordered_json::array();
  for (const ArgDecl& a : robot.args)
    json["args"].push_back({{"name", a.name}, {"default", a.def ? nlohmann::ordered_json(*a.def) : nullptr}, {"value", a.value}});
  printJson(out, json);
  return 0;
}

const CommandRegistration registration(
    {"inspect", "FILE [--root DIR] [--arg name:=value]...",
     "summarise the robot model of FILE (URDF or xacro, with its argument declarations) as JSON",
     {{"root", "DIR", "xacro: read files from DIR (default: FILE's package and the sibling packages it refers to)"},
      {"arg", "name:=value", "xacro: an argument value", true}},
     run});

}  // namespace

}  // namespace vantor::cli
