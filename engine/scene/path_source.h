#pragma once
// What AutoPath traces on an object, and the curve as the renderer draws it.
#include <optional>
#include <string>
#include <vector>

#include "engine/core/vec3.h"
#include "engine/scene/scene_object.h"

namespace vantor::Model {

// Points in the object's frame, each with its surface normal.
struct PathSource {
  std::vector<V3> pts, normals;
  bool closed = false;
  std::string name;  // what is traced: "groove", "top outline", "top edges", "top edge", a curve's name
};

// A wave's groove, a curve, an extrusion's top outline, a box's top edges or a cylinder's top rim;
// smooth outlines with n points. None for any other object.
std::optional<PathSource> pathSource(const SceneObject& o, int n);

// A curve's points at dense 120 in the world, the first repeated at the end when it is closed.
std::vector<V3> worldCurve(const SceneObject& o);

}  // namespace vantor::Model
