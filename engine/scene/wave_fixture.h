#pragma once
// The curved fixture ("wave"): a block whose top falls from the high end at -x in two S-curves,
// with a groove outline on its top to trace. Local frame at the bounding-box centre, z up.
#include <vector>

#include "engine/core/vec3.h"
#include "engine/scene/scene_object.h"

namespace vantor::WaveFixture {

// Height of the top surface at x (clamped into the length), in the object's frame.
double zTop(const SceneObject& o, double x);
// d zTop / dx.
double slope(const SceneObject& o, double x);
// The top surface's unit normal at x.
V3 normal(const SceneObject& o, double x);

struct Contour {
  std::vector<V3> pts, normals;
};
// The closed groove outline lifted onto the top: n points evenly spaced by length on the surface
// (not repeating the first), each with the surface normal.
Contour contour(const SceneObject& o, int n);

// Signed distance, negative inside. Exact inside and out where the top is flat; where it slopes,
// the height above or below the top is scaled by the steepest slope within reach, so the value
// stays a lower bound of the true distance.
double dist(const SceneObject& o, const V3& p);

}  // namespace vantor::WaveFixture
