#pragma once
// A frame from three points: the origin, a point on its X axis and a point in its XY plane on the
// side of +Y. Z is normal to the plane of the three, Y = Z × X.
#include <optional>
#include <string>

#include "engine/core/mat4.h"
#include "engine/core/vec3.h"

namespace vantor {

struct Frame3 {
  std::optional<M4> M;  // none until the three points make a frame
  std::string err;      // why they do not, when all three are given
};

// No frame and no error while a point is missing; "Points 1 and 2 are less than 1 mm apart.",
// "Points 1 and 3 are less than 1 mm apart." or "The three points are in a line, so the plane is
// undefined." when they do not make one.
Frame3 frameFrom3(const std::optional<V3>& o, const std::optional<V3>& x, const std::optional<V3>& y);

}  // namespace vantor
