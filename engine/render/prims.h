#pragma once
// Unit-sized meshes built on the CPU, from which most drawn geometry that is not a loaded mesh is
// made by scaling: boxes, cylinders, spheres, cones, tori for triangles; a wire box, a circle and
// the floor grids for lines. No GL here: the graphics core uploads them once.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace vantor {

// Positions (x, y, z per vertex), normals in the same layout (empty for lines), and 16-bit indices
// (empty for a plain vertex list: three vertices per triangle, two per line).
struct PrimMesh {
  std::vector<float> pos;
  std::vector<float> nrm;
  std::vector<uint16_t> idx;

  size_t vertices() const { return pos.size() / 3; }
};

// Cube from -0.5 to 0.5 with face normals; faces +Z, -Z, +Y, -Y, +X, -X, four vertices each.
PrimMesh genBox();
// Y-axis cylinder of radius 1 from y = 0 to y = 1, flat caps, the side's seam vertex doubled.
PrimMesh genCylinder(int segs);
// genCylinder turned onto Z and centred: z from -0.5 to 0.5, as URDF cylinders are.
PrimMesh genCylZ(int segs);
// Radius 1 at the origin, a (rings + 1) x (segs + 1) grid.
PrimMesh genSphere(int rings, int segs);
// Base radius 1 on z = 0, apex at z = 1; not indexed.
PrimMesh genConeZ(int segs);
// Major radius 1 about Z, the given tube radius.
PrimMesh genTorusZ(double tube, int seg, int tseg);
// The 12 edges of the unit cube centred at the origin, as 24 line vertices.
PrimMesh genWireBox();
// The unit circle in the XY plane as segs line pairs.
PrimMesh genCircleZ(int segs);
// Floor lines on z = 0 every step from -size to +size, both directions, as line pairs.
PrimMesh genGridZ(double size, double step);

}  // namespace vantor
