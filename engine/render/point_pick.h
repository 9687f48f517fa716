#pragma once
// The point a click in the view takes on the station (the clicked-point marker, the three points
// of a work object): the nearest surface of the active robot or any shown robot of the station, or
// of a scene object, or the floor hit from above. None when the ray meets none of them.
#include <optional>

#include "engine/render/camera.h"

namespace vantor {

struct Engine;

std::optional<V3> surfacePoint(const CameraRay& ray, Engine& e);

}  // namespace vantor
