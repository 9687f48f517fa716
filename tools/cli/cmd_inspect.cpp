// vantor-cli inspect FILE: the robot model of a description file as JSON.
#include "tools/cli/command.h"
#include "tools/cli/model_json.h"
#include "tools/cli/robot_input.h"

namespace vantor::cli {

namespace {

int run(const Args& args, std::ostream& out) {
  args.expectPositional(1, "FILE");
  printJson(out, modelJson(loadRobotFile(args.positional[0])));
  return 0;
}

const CommandRegistration registration({"inspect", "FILE", "summarise the robot model of FILE as JSON", {}, run});

}  // namespace

}  // namespace vantor::cli
