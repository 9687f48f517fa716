// vantor-cli urdf FILE: the robot model of a description file written back as URDF text.
#include <iostream>

#include "tools/cli/command.h"
#include "tools/cli/robot_input.h"

namespace vantor::cli {

namespace {

int run(const Args& args, std::ostream& out) {
  args.expectPositional(1, "FILE");
  RobotModel model = loadRobotFile(args.positional[0]);
  for (const std::string& w : model.warnings) std::cerr << "warning: " << w << "\n";
  out << URDF::toXML(model);
  return 0;
}

const CommandRegistration registration(
    {"urdf", "FILE", "print the robot model of FILE as URDF (warnings on stderr)", {}, run});

}  // namespace

}  // namespace vantor::cli
