#pragma once
// Where new modelling objects go, and the records of a new curve and a new curved fixture. The
// scene-object module adds the record it is given to the station and selects it.
#include <string_view>

#include "engine/core/pose.h"
#include "engine/scene/scene_object.h"

namespace vantor {

class RobotInstance;

namespace Model {

// The point in front of the robot on the floor: its base plus 0.55 of its reach (0.6 m without
// one) along world X; 0.33 m along X from the world origin without a robot.
V3 frontPoint(const RobotInstance* robot);

// The plane of a new curve: on a selected box, cylinder or wave its top face raised 0.5 mm, on a
// selected extrusion its top (z = h) raised as much; otherwise the floor 1 mm up at the front point.
Pose placeOnTop(const SceneObject* selected, const RobotInstance* robot);

// A new curve of kind with its defaults, named kind + "_" + id, placed by placeOnTop. Fails for an
// unknown kind.
SceneObject addCurve(std::string_view kind, int id, const SceneObject* selected, const RobotInstance* robot);

// A new curved fixture standing on the floor at the front point.
SceneObject fixture(int id, const RobotInstance* robot);

}  // namespace Model
}  // namespace vantor
