#pragma once
// Independent geometry for the scene tests: exact point-to-triangle distances and closed triangle
// meshes of solids built here from their definitions, so that distances and meshes made by the
// engine can be compared with a brute-force truth.
#include <array>
#include <functional>
#include <vector>

#include "engine/core/vec3.h"
#include "engine/description/mesh.h"

namespace vantor::test {

using Tri = std::array<V3, 3>;

// Distance from p to the closest point of triangle t (Voronoi regions of its corners, edges, face).
double pointTriangleDist(const V3& p, const Tri& t);
// The smallest distance from p to any triangle.
double meshDist(const V3& p, const std::vector<Tri>& tris);

// The triangles of a soup.
std::vector<Tri> soupTriangles(const TriangleSoup& s);
// Volume enclosed by a closed triangle mesh, positive when its faces wind outward (divergence theorem).
double enclosedVolume(const std::vector<Tri>& tris);

// A surface of revolution about Z through the (radius, z) profile points, with n steps round, the
// profile's ends joined to the axis when they have radius 0.
std::vector<Tri> revolve(const std::vector<std::array<double, 2>>& profile, int n);

}  // namespace vantor::test
