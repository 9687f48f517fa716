#include "tools/cli/robot_input.h"

#include <fstream>
#include <sstream>

#include "engine/core/error.h"

namespace vantor::cli {

std::string readFileText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw Error("cannot read " + path);
  std::ostringstream text;
  text << in.rdbuf();
  if (in.bad()) throw Error("cannot read " + path);
  return std::move(text).str();
}

RobotModel loadRobotFile(const std::string& path) { return URDF::parse(readFileText(path)); }

}  // namespace vantor::cli
