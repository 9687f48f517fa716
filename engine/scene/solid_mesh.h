#pragma once
// Triangles of the modelling solids at their real size, for tools made of parts and the pointer's
// cone. Each soup is in its solid's own frame (centred, axis along Z) with flat normals.
#include <memory>

#include "engine/description/mesh.h"
#include "engine/scene/scene_object.h"

namespace vantor {

TriangleSoup boxSoup(const V3& size);
// Axis along Z, centred.
TriangleSoup cylinderSoup(double radius, double length, int sides = 32);
// Base at z = -height/2, point at +height/2.
TriangleSoup coneSoup(double radius, double height, int sides = 32);
TriangleSoup sphereSoup(double radius, int segments = 24, int rings = 14);

// The object's solid in its own frame: boxes, cylinders, cones and spheres by their size, pyramids
// and extrusions through their component kind. Empty for anything else.
TriangleSoup objectSoup(const SceneObject& o);

}  // namespace vantor
