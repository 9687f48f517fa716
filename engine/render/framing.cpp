/*
 * Reduces a robot's drawn visuals at a pose to one world-space box and the sphere through that
 * box's corners, then places a camera from such a sphere. The two steps share no state, so a
 * sphere from elsewhere can be framed the same way.
 */
#include "engine/render/framing.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

namespace vantor {

BoundingSphere robotBounds(const RobotInstance& rb, const Fk& fk) {
  constexpr double inf = std::numeric_limits<double>::infinity();
  // The inverted start lets the first corner set both bounds; if no visual is reached, lo.x stays
  // above hi.x, which the end of the function tests.
  V3 lo{inf, inf, inf}, hi{-inf, -inf, -inf};
  for (const auto& [link, list] : rb.visuals) {
    auto it = rb.kin->li.find(link);
    if (it == rb.kin->li.end() || !fk.has[it->second] || rb.hidden.count(link) || rb.removed.count(link)) continue;
    for (const VisualEntry& v : list) {
      // Local boxes of the unit primitives, else of the mesh.
      V3 a{-0.5, -0.5, -0.5}, b{0.5, 0.5, 0.5};
      if (v.mesh) {
        a = {v.mesh->min[0], v.mesh->min[1], v.mesh->min[2]};
        b = {v.mesh->max[0], v.mesh->max[1], v.mesh->max[2]};
      } else if (v.prim == "sph") {
        a = {-1, -1, -1};
        b = {1, 1, 1};
      } else if (v.prim == "cyl") {
        a = {-1, -1, -0.5};
        b = {1, 1, 0.5};
      }
      const M4 model = fk.L[it->second] * v.local;
      // Each bit of c picks one side per axis: c = 5 gives b.x, a.y, b.z. All eight corners are
      // needed because after a rotation the local min and max may no longer be the extremes.
      for (int c = 0; c < 8; ++c) {
        V3 p = M4::transformPoint(model, {c & 1 ? b.x : a.x, c & 2 ? b.y : a.y, c & 4 ? b.z : a.z});
        for (int k = 0; k < 3; ++k) {
          lo[k] = std::min(lo[k], p[k]);
          hi[k] = std::max(hi[k], p[k]);
        }
      }
    }
  }
  if (lo.x > hi.x) return {rb.placement.xyz, 0};
  return {V3::lerp(lo, hi, 0.5), V3::dist(lo, hi) / 2};
}

void frameSphere(Camera& camera, const BoundingSphere& sphere) {
  camera.target = sphere.centre;
  // The fov is in degrees, so pi / 360 gives half of it in radians. A radius of 1 at fov 60 gives
  // 1 / 0.577 * 1.25, about 2.17, before clamping.
  camera.radius = std::clamp(sphere.radius / std::tan(camera.fov * std::numbers::pi / 360) * 1.25, Camera::MIN_R,
                             Camera::MAX_R);
}

}  // namespace vantor
