#pragma once
// Framing a robot in the view: the sphere around its drawn visuals at a pose, and the camera distance
// that shows that sphere whole.
#include "engine/kin/fk.h"
#include "engine/render/camera.h"
#include "engine/robot/robot_instance.h"

namespace vantor {

struct BoundingSphere {
  V3 centre;
  double radius = 0;
};

// Around the world boxes of every visual of rb posed by fk (hidden links left out); a sphere of
// radius 0 at the placement when nothing is drawn.
BoundingSphere robotBounds(const RobotInstance& rb, const Fk& fk);

// Aims the camera at the sphere's centre from its current direction, at the distance where the
// sphere fills the view with a margin: radius / tan(fov / 2) * 1.25.
void frameSphere(Camera& camera, const BoundingSphere& sphere);

}  // namespace vantor
