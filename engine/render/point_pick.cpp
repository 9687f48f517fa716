/*
 * Turns a click into a point on the station or into a thing to measure. Surface points come from
 * the nearest of the drawn robots, the scene objects and the floor, and snapping gets that point
 * along with the pixel position. Measuring uses the robots' collision spheres instead of their
 * visuals and ignores the floor. Distances are all taken along the same ray, so they compare
 * directly.
 */
#include "engine/render/point_pick.h"

#include "engine/app/engine.h"
#include "engine/render/pick.h"

namespace vantor {

namespace {

struct SurfaceHit {
  double t = 0;
  bool floor = false;
};

std::optional<SurfaceHit> surfaceHit(const CameraRay& ray, Engine& e) {
  std::optional<SurfaceHit> best;
  // The comparison is strict, so on a tie the earlier candidate stays; the floor is offered last
  // and loses to an object resting at the same distance.
  auto take = [&best](std::optional<double> hit, bool floor) {
    if (hit && (!best || *hit < best->t)) best = SurfaceHit{*hit, floor};
  };
  if (auto hit = Pick::robot(ray, e.library, e.app.station)) take(hit->t, false);
  // Solves origin.z + t * dir.z = 0: from a height of 2 with dir.z = -0.5, t is 4. The limit on
  // dir.z also keeps near-level rays from dividing by almost nothing.
  if (auto hit = Pick::object(ray, e.sceneObjs)) take(hit->t, false);
  // The floor only from above: a point under it would be inside the ground.
  if (ray.dir.z < -1e-4 && ray.origin.z > 0) take(-ray.origin.z / ray.dir.z, true);
  return best;
}

// The robots a click can reach: the active one and, in a station, every shown one.
template <class F>
void eachShownRobot(Engine& e, F&& f) {
  for (LibraryEntry& entry : e.library.entries) {
    if (!entry.rb) continue;
    const bool active = entry.rb.get() == e.library.active();
    if (!active && (entry.hidden || !e.app.station)) continue;
    f(entry);
  }
}

}  // namespace

std::optional<V3> surfacePoint(const CameraRay& ray, Engine& e) {
  const std::optional<SurfaceHit> hit = surfaceHit(ray, e);
  if (!hit) return std::nullopt;
  return ray.origin + ray.dir * hit->t;
}

// A ray that meets nothing still goes to the snap, with an empty surface, so the snap decides
// whether a feature near the pixel counts.
std::optional<SnapHit> snappedPoint(Engine& e, Snap& snap, const Camera& camera, double x, double y, int exclude) {
  const CameraRay ray = camera.ray(x, y);
  const std::optional<SurfaceHit> hit = surfaceHit(ray, e);
  const std::optional<V3> surface = hit ? std::optional<V3>(ray.origin + ray.dir * hit->t) : std::nullopt;
  auto project = [&camera](const V3& p) {
    const ScreenPoint s = camera.project(p);
    return SnapScreen{s.x, s.y, s.w};
  };
  return snap.pick(ray.origin, ray.dir, x, y, project, surface, hit && hit->floor, exclude);
}

void stationFeatures(Engine& e, bool bases, SnapFeatures& out) {
  for (const WorkObject& w : e.frames.user) {
    const V3 p = M4::getTranslation(e.frames.wobjMat(w));
    out.ends.push_back({p, w.name});
    out.origins.push_back({p, w.name});
  }
  const RobotInstance* rb = e.library.active();
  // Target positions are stored relative to their work object and are brought into the common
  // frame here; targets without a pose are left out.
  for (const Target& t : e.program.targets)
    if (t.pose) out.ends.push_back({M4::transformPoint(e.frames.mat(t.wobj, rb), t.pose->xyz), t.name});
  if (bases)
    eachShownRobot(e, [&out](LibraryEntry& entry) { out.origins.push_back({entry.rb->placement.xyz, entry.name + " base"}); });
}

// The spheres are computed from the robot's present joints on each call, so the result holds only
// until the robot moves.
std::vector<Sphere> worldSpheres(Engine& e, const std::string& key) {
  std::vector<Sphere> out;
  for (LibraryEntry& entry : e.library.entries) {
    if (entry.key != key || !entry.rb) continue;
    const WorldSpheres w = e.safety.spheresAt(*entry.rb, entry.rb->q);
    for (const LinkSpheres& l : w.links)
      for (const Sphere& s : l.set.spheres()) out.push_back(s);
  }
  return out;
}

// The object's distance becomes the limit that a sphere has to beat, so an object wins a tie.
// Robots are identified by library key and leave the id at 0.
std::optional<MeasurePick> measurePick(Engine& e, const CameraRay& ray) {
  std::optional<MeasurePick> best;
  double bestT = INFINITY;
  if (auto hit = Pick::object(ray, e.sceneObjs)) {
    bestT = hit->t;
    best = MeasurePick{"obj", hit->obj->id, "", hit->obj->name, ray.origin + ray.dir * hit->t};
  }
  eachShownRobot(e, [&](LibraryEntry& entry) {
    for (const Sphere& s : worldSpheres(e, entry.key))
      if (auto t = Pick::raySphere(ray.origin, ray.dir, s.c, s.r); t && *t < bestT) {
        bestT = *t;
        best = MeasurePick{"robot", 0, entry.key, entry.name, ray.origin + ray.dir * *t};
      }
  });
  return best;
}

}  // namespace vantor
