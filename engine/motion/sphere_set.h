#pragma once
// The sphere model of a robot in the world, shared by the safety monitor, the robot-robot checks of
// the fleet and the renderer's highlighting: every link's collision spheres placed by the link's
// world matrix, each set carrying its bounding sphere so that contact tests can reject whole sets
// and single spheres before comparing sphere pairs.
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/mat4.h"
#include "engine/kin/fk.h"
#include "engine/robot/robot_spheres.h"

namespace vantor {

// The bounding sphere of a sphere list: centre = mean of the centres, radius = the largest distance
// of a centre from it plus that sphere's radius. An empty list gives centre 0 and radius −1.
Sphere boundOf(std::span<const Sphere> S);

// Spheres in world coordinates with their bounding sphere, computed whenever the spheres are set.
class SphereSet {
public:
  SphereSet() = default;
  explicit SphereSet(std::vector<Sphere> spheres);

  // The link-frame spheres placed by M; reuses the storage, so refilling allocates nothing once the
  // set has held as many spheres.
  void place(std::span<const Sphere> local, const M4& M);

  std::span<const Sphere> spheres() const { return s_; }
  const Sphere& bound() const { return bound_; }
  bool empty() const { return s_.empty(); }

private:
  std::vector<Sphere> s_;
  Sphere bound_{{}, -1};
};

// Whether two sphere sets overlap: some pair of spheres closer than the sum of their radii less
// margin and less 0.3 × the smaller radius (the spheres over-cover the surface, so contact needs
// real overlap). Allocates nothing.
bool touch(const SphereSet& A, const SphereSet& B, double margin = 0);

// One link's world spheres. seg is the link's rigid segment (−1 for the base).
struct LinkSpheres {
  std::string link;
  int li = -1;   // link index in the robot's kinematics
  int seg = -1;
  SphereSet set;
};

// A robot's world sphere sets by link, in the model's link order, and the forward kinematics they
// were placed with.
struct WorldSpheres {
  std::vector<LinkSpheres> links;
  Fk fk;

  // The link's set; null when the link is not in the list.
  const LinkSpheres* find(std::string_view link) const;
  // The common bounding sphere of every sphere of every link (radius −1 without spheres).
  Sphere bound() const;
};

}  // namespace vantor
