// vantor-cli configs (--builtin ID | --robot FILE) --target '[16]' [--seed '[…]']: the configurations
// of the robot for a world TCP matrix, nearest the seed first, each with its joints, its code, its
// distance from the seed, whether it is a turned copy and whether the arm hits itself there.
#include <sstream>

#include "engine/app/engine.h"
#include "engine/program/configs.h"
#include "tools/cli/command.h"
#include "tools/cli/kin_args.h"
#include "tools/cli/robot_args.h"

namespace vantor::cli {
namespace {

int run(const Args& args, std::ostream& out) {
  const M4 T = matFromJson(parseJsonArg(args.value("target"), "--target"), "--target");
  std::unique_ptr<RobotInstance> loaded = loadRobot(args);
  std::ostringstream quiet;
  StreamConsole console(quiet);
  Engine e({&console, nullptr, nullptr, nullptr});
  e.app.addRobot(std::move(loaded), true);
  RobotInstance& rb = *e.library.active();
  std::optional<std::vector<double>> seed;
  if (args.has("seed")) seed = numbers(parseJsonArg(args.value("seed"), "--seed"), rb.q.size(), "--seed");
  const std::vector<Config> found =
      e.configs.find(rb, T, seed ? std::optional<std::span<const double>>(*seed) : std::nullopt);
  nlohmann::ordered_json list = nlohmann::ordered_json::array();
  for (const Config& c : found)
    list.push_back(
        {{"q", c.q}, {"code", Configs::code(rb, c.q)}, {"dist", c.dist}, {"turn", c.turn}, {"self", c.self}});
  printJson(out, nlohmann::ordered_json{{"count", found.size()}, {"configurations", list}});
  return 0;
}

std::vector<OptionSpec> options() {
  std::vector<OptionSpec> o = loadedRobotOptions();
  o.push_back({"target", "JSON", "the world TCP matrix: 16 numbers, column-major (as ik takes it)"});
  o.push_back({"seed", "JSON", "joint values, one per degree of freedom: the configurations nearest them first"});
  return o;
}

const CommandRegistration registration(
    {"configs", "(--builtin ID | --robot FILE) --target '[16 numbers]' [--seed '[joint values]'] [--root DIR] [--arg name:=value]...",
     "the robot's configurations for a TCP pose as JSON, nearest the seed first", options(), run});

}  // namespace
}  // namespace vantor::cli
