#pragma once
// Coarse collision spheres of a robot's links, from collision primitives or from the loaded visual
// meshes, and the inertia estimated from them for links the model gives no mass. Sphere sets are
// capped (about 6000 sampled vertices per mesh, at most 4·target spheres) so that collision checks
// stay cheap however large the meshes are.
#include <span>
#include <utility>
#include <vector>

#include "engine/core/mat4.h"
#include "engine/core/vec3.h"
#include "engine/description/mesh.h"
#include "engine/description/urdf.h"

namespace vantor {

class RobotInstance;

inline constexpr size_t kSphereSamples = 6000;
inline constexpr int kMeshSphereTarget = 40;

struct Sphere {
  V3 c;          // centre, m
  double r = 0;  // radius, m
};

// The spheres of a box, cylinder or sphere, centres placed by local; none for a mesh.
std::vector<Sphere> primSpheres(const Geometry& geom, const M4& local);
// Spheres covering a vertex cloud (x, y, z per vertex) scaled component-wise by scale; vertices
// that are not finite once scaled are passed over.
std::vector<Sphere> sphereSet(std::span<const float> positions, const V3& scale, int target = 10);
// The sphere sets of one mesh by scale (target kMeshSphereTarget). Kept with the mesh in the cache,
// so a second robot of the same model does not compute them again. Engine thread only.
class MeshSpheres {
public:
  // The set for scale, computed on first use.
  const std::vector<Sphere>& at(const TriangleSoup& mesh, const V3& scale);
  // Stores a set computed elsewhere (a worker that just parsed the mesh).
  void put(const V3& scale, std::vector<Sphere> spheres);

private:
  std::vector<std::pair<V3, std::vector<Sphere>>> byScale_;
};

// The triangles of a primitive at its real size, centred at its origin (a mesh gives none).
TriangleSoup primMesh(const Geometry& geom);

// rb.spheres from the collision primitives, else from the loaded visuals.
void computeSpheres(RobotInstance& rb);
// An estimated inertial for every link without a positive mass that has spheres; sets
// rb.estimatedInertia to their number (absent when none).
void estimateInertials(RobotInstance& rb);

}  // namespace vantor
