#pragma once
// Files given on the command line: robot descriptions, meshes, programs.
#include <string>

#include "engine/description/urdf.h"

namespace vantor::cli {

// The whole file as bytes, read in one call; vantor::Error "cannot read {path}" when it cannot be read.
std::string readFileText(const std::string& path);
// The robot model of a description file (URDF text). Throws vantor::Error with the reader's message.
RobotModel loadRobotFile(const std::string& path);

}  // namespace vantor::cli
