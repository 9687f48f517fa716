/*
 * Writes the robot's current model as URDF XML and passes it to download under the model's name;
 * both functions need rb.model to be set.
 */
#include "engine/station/robot_export.h"

#include "engine/core/download.h"
#include "engine/description/urdf.h"
#include "engine/robot/robot_instance.h"
#include "engine/station/station_id.h"

namespace vantor {

std::string robotUrdfFileName(const RobotInstance& rb) { return exportFileName(rb.model->name, ".urdf"); }

void exportRobotUrdf(CoreContext& e, const RobotInstance& rb) {
  download(e, robotUrdfFileName(rb), URDF::toXML(*rb.model), "application/xml");
}

}  // namespace vantor
