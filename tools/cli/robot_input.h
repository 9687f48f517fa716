#pragma once
// Robot description files given on the command line.
#include <string>

#include "engine/description/urdf.h"

namespace vantor::cli {

// The whole file as bytes; vantor::Error when it cannot be read.
std::string readFileText(const std::string& path);
// The robot model of a description file (URDF text). Throws vantor::Error with the reader's message.
RobotModel loadRobotFile(const std::string& path);

}  // namespace vantor::cli
