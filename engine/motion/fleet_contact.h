#pragma once
// A robot's collision spheres in world coordinates, one set per link with its bounding sphere, and
// the contact test of two sets. The buffers are kept by the caller and refilled every frame, so a
// check allocates nothing once they have grown.
#include <span>
#include <vector>

#include "engine/kin/fk.h"
#include "engine/robot/robot_spheres.h"

namespace vantor {

class RobotInstance;

// A sphere list with its bounding sphere (radius −1 when empty).
struct SphereSet {
  std::vector<Sphere> s;
  Sphere bound{{}, -1};
};

// The world sphere sets of every link that has spheres and is not hidden, and their common bound.
struct WorldSpheres {
  const RobotInstance* rb = nullptr;
  std::vector<int> links;  // link index of each set
  std::vector<SphereSet> sets;
  Sphere bound{{}, -1};
  Fk fk;
};

// Centre = mean of the centres, radius = largest distance of a centre from it plus that sphere's
// radius; an empty list gives centre 0 and radius −1.
Sphere boundOf(std::span<const Sphere> spheres);
// Fills out with rb's spheres at joints q.
void worldSpheres(const RobotInstance& rb, std::span<const double> q, WorldSpheres& out);
// Whether two sets overlap by more than margin: spheres over-cover the surface, so contact needs a
// real overlap of 0.3 × the smaller radius.
bool touch(const SphereSet& a, const SphereSet& b, double margin = 0);
// Whether any link of a touches any link of b.
bool touch(const WorldSpheres& a, const WorldSpheres& b, double margin);

}  // namespace vantor
