/*
 * Reads files named on the command line and parses URDF text, replacing a failed read's message
 * with one naming the path.
 */
#include "tools/cli/robot_input.h"

#include "engine/core/disk_file.h"
#include "engine/core/error.h"

namespace vantor::cli {

std::string readFileText(const std::string& path) {
  try {
    return readWholeFile(path);
  } catch (const Error&) {
    throw Error("cannot read " + path);
  }
}

RobotModel loadRobotFile(const std::string& path) { return URDF::parse(readFileText(path), path); }

}  // namespace vantor::cli
