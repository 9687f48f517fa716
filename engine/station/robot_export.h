#pragma once
// The active robot's model offered as a URDF file: the model as the robot has it now, with the
// structure editor's edits, under its model name + ".urdf".
#include <string>

namespace vantor {

struct CoreContext;
class RobotInstance;

// The file name the robot's URDF is offered under.
std::string robotUrdfFileName(const RobotInstance& rb);
void exportRobotUrdf(CoreContext& e, const RobotInstance& rb);

}  // namespace vantor
