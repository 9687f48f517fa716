// vantor-cli urdf (FILE | --builtin ID | --robot FILE) [--edit EDITS.json]: the robot model written back
// as URDF text, after the structure edits of the file when given (all of them, or none when one is
// refused: its message on standard error, exit 1).
#include <iostream>

#include "engine/app/engine.h"
#include "engine/robot/structure_edit.h"
#include "tools/cli/command.h"
#include "tools/cli/kin_args.h"
#include "tools/cli/robot_args.h"

namespace vantor::cli {

namespace {

std::vector<OptionSpec> options() {
  std::vector<OptionSpec> out = robotOptions();
  out.push_back({"edit", "EDITS.json", "apply a JSON list of structure edits ({\"op\": …}, SI units) first"});
  return out;
}

int run(const Args& args, std::ostream& out) {
  if (!args.has("edit")) {
    RobotModel model = loadModel(args);
    for (const std::string& w : model.warnings) std::cerr << "warning: " << w << "\n";
    out << URDF::toXML(model);
    return 0;
  }
  const nlohmann::json edits = readJsonFile(args.value("edit"));
  std::unique_ptr<RobotInstance> rb = loadKinRobot(args);
  structure::applyEdits(*rb, edits);
  out << URDF::toXML(*rb->model);
  return 0;
}

const CommandRegistration registration({"urdf", "(FILE | --builtin ID | --robot FILE) [--root DIR] [--arg name:=value]... [--edit EDITS.json]",
                                        "print the robot model as URDF (a xacro file expanded; warnings on stderr), "
                                        "after the structure edits of --edit",
                                        options(), run});

}  // namespace

}  // namespace vantor::cli
