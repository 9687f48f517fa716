#pragma once
// Which file of a robot folder is the robot: among the description files that hold a <robot>
// element, the one most likely to be the main file rather than a macro library, a simulator add-on
// or a test.
#include <optional>
#include <string>
#include <string_view>

#include "engine/description/fileset.h"

namespace vantor {

// A path ending in ".urdf" or ".xacro" (any case) whose text contains a <robot element.
bool isRobotCandidate(std::string_view path, std::string_view text);

// Whether the text uses a xacro element that is none of the processor's own declarations (macro,
// property, arg, include, if, unless): a macro call.
bool callsXacroMacro(std::string_view text);

// Likelihood that the file is a robot's main file, summed: ".urdf" +3, ".urdf.xacro" +2, in a folder
// named urdf +1, a <link element +2, a call of a xacro macro +2, macro definitions with no <link
// outside them −4, a file name naming gazebo, transmission, ros2_control or test −2.
int mainFileScore(std::string_view path, std::string_view text);

// The best-scoring candidate of the set (the first by path among equals); none without candidates.
std::optional<std::string> bestMainFile(const FileSet& files);

}  // namespace vantor
