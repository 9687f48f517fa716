#include "engine/render/point_pick.h"

#include "engine/app/engine.h"
#include "engine/render/pick.h"

namespace vantor {

std::optional<V3> surfacePoint(const CameraRay& ray, Engine& e) {
  std::optional<double> t;
  auto take = [&t](std::optional<double> hit) {
    if (hit && (!t || *hit < *t)) t = hit;
  };
  if (auto hit = Pick::robot(ray, e.library, e.app.station)) take(hit->t);
  if (auto hit = Pick::object(ray, e.sceneObjs)) take(hit->t);
  // The floor only from above: a point under it would be inside the ground.
  if (ray.dir.z < -1e-4 && ray.origin.z > 0) take(-ray.origin.z / ray.dir.z);
  if (!t) return std::nullopt;
  return ray.origin + ray.dir * *t;
}

}  // namespace vantor
