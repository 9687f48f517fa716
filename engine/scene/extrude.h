#pragma once
// Extrusions: a closed curve's outline made into a solid of height h above its plane (or a flat
// surface), its triangulation, and the triangle mesh the renderer uploads.
#include <array>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "engine/description/mesh.h"
#include "engine/scene/scene_object.h"

namespace vantor::Model {

// Height of a flat surface.
inline constexpr double SHEET_H = 0.001;
// Smallest height an extrusion is given.
inline constexpr double MIN_H = 0.0001;

// The closed curve sampled at dense 72, counter-clockwise, without repeated consecutive points
// (a last point equal to the first included). Empty for an open curve.
std::vector<V2> profile(const Curve& c);

// Ear clipping of a counter-clockwise outline into corner index triples. A self-intersecting or
// clockwise outline stops when no ear is left and keeps the triangles found so far.
std::vector<std::array<int, 3>> earClip(std::span<const V2> polygon);

// The solid between z = 0 and z = h as a triangle soup with flat normals: the caps (+Z at the top,
// -Z at the bottom) and one outward quad per outline edge.
TriangleSoup extrudeMesh(std::span<const V2> polygon, double h);

// The extrusion's mesh, cached on the object until h, the number of profile points or the first
// profile point changes.
std::shared_ptr<const TriangleSoup> extrusionMesh(const SceneObject& o);

// A new "extrude" object (id given by the caller) at the curve's pose; none for an open curve, an
// object that is not a curve, or a non-finite height. Heights below MIN_H are raised to it.
std::optional<SceneObject> extrude(const SceneObject& curveObject, double h, bool sheet, int id);

}  // namespace vantor::Model
