/*
 * Works out poses for new curves and fixtures and fills their records, leaving the caller to add
 * them to the scene. A suitable selected object gives a curve its plane; otherwise both kinds fall
 * back on the point in front of the robot.
 */
#include "engine/scene/placement.h"

#include <algorithm>

#include "engine/core/error.h"
#include "engine/robot/robot_instance.h"

namespace vantor::Model {

V3 frontPoint(const RobotInstance* robot) {
  if (!robot) return {0.33, 0, 0};
  const V3& base = robot->placement.xyz;
  // A reach of 0.9 puts the point 0.495 ahead of the base; z is 0 whatever the base's height.
  return {base.x + 0.55 * robot->reach.value_or(0.6), base.y, 0};
}

Pose placeOnTop(const SceneObject* selected, const RobotInstance* robot) {
  if (selected) {
    const std::string& t = selected->type;
    // The lift starts at the object's origin, which is mid-height for these solids but the bottom
    // of an extrusion. It is applied in the object's frame, so the plane tilts with it.
    double lift = t == "extrude" ? selected->h + 0.0005 : selected->size.z / 2 + 0.0005;
    if (t == "box" || t == "cylinder" || t == "wave" || t == "extrude")
      return matToPose(M4::multiply(selected->mat(), M4::translate(0, 0, lift)));
  }
  V3 p = frontPoint(robot);
  return {{p.x, p.y, 0.001}, {0, 0, 0}};
}

SceneObject addCurve(std::string_view kind, int id, const SceneObject* selected, const RobotInstance* robot) {
  auto kinds = curveKinds();
  if (std::find(kinds.begin(), kinds.end(), kind) == kinds.end())
    throw Error("Unknown curve kind: " + std::string(kind));
  SceneObject o = newSceneObject("curve", id);
  o.name = std::string(kind) + "_" + std::to_string(id);
  o.size = {0.01, 0.01, 0.006};
  o.isStatic = true;
  o.fixture = true;
  o.curve = curveDefaults(kind);
  Pose at = placeOnTop(selected, robot);
  o.xyz = at.xyz;
  o.rpy = at.rpy;
  return o;
}

SceneObject fixture(int id, const RobotInstance* robot) {
  SceneObject o = newSceneObject("wave", id);
  V3 p = frontPoint(robot);
  // The origin is at mid-height, so half the height puts the bottom on the floor.
  o.xyz = {p.x, p.y, o.size.z / 2};
  return o;
}

}  // namespace vantor::Model
