// vantor-cli urdf (FILE | --builtin ID | --robot FILE): the robot model written back as URDF text.
#include <iostream>

#include "engine/app/engine.h"
#include "tools/cli/command.h"
#include "tools/cli/kin_args.h"
#include "tools/cli/robot_args.h"

namespace vantor::cli {

namespace {

int run(const Args& args, std::ostream& out) {
  RobotModel model = loadModel(args);
  for (const std::string& w : model.warnings) std::cerr << "warning: " << w << "\n";
  out << URDF::toXML(model);
  return 0;
}

const CommandRegistration registration({"urdf", kRobotFileUsage,
                                        "print the robot model as URDF (a xacro file expanded; warnings on stderr)",
                                        robotOptions(), run});

}  // namespace

}  // namespace vantor::cli
