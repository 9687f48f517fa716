/*
 * Finds what a view ray hits first. Robot visuals and scene objects are tested in their own local
 * frames, where each shape is a simple box, sphere or triangle list, and the local distance is
 * then converted back to world units. That conversion is what lets hits on differently scaled
 * shapes be compared, so it has to come before any nearest-hit test across them.
 */
#include "engine/render/pick.h"

#include <cmath>

#include "engine/robot/robot_instance.h"
#include "engine/robot/robot_library.h"
#include "engine/scene/scene_objects.h"
#include "engine/scene/sdf.h"

namespace vantor {
namespace Pick {
namespace {

// The ray carried into a local frame by the inverse of model (scale included): local origin, unit
// local direction, and the local length of one world unit along the ray, to bring t back.
struct LocalRay {
  V3 o, d;
  double scale = 1;
};

LocalRay toLocal(const CameraRay& ray, const M4& model) {
  const M4 inv = M4::invert(model);
  const V3 d = M4::transformDirection(inv, ray.dir);
  const double len = V3::len(d);
  return {M4::transformPoint(inv, ray.origin), d * (1 / (len == 0 ? 1e-12 : len)), len};
}

// For a model scaled by 2, a unit world direction becomes 0.5 long locally, so a local distance of
// 3 is 3 / 0.5 = 6 in the world.
std::optional<double> toWorld(std::optional<double> t, const LocalRay& r) {
  if (!t) return std::nullopt;
  return *t / r.scale;
}

// The visual's local hit, in world units.
std::optional<double> visualHit(const CameraRay& ray, const VisualEntry& v, const M4& model) {
  const LocalRay r = toLocal(ray, model);
  if (v.mesh) {
    const TriangleSoup& s = *v.mesh;
    // A flat mesh has a box of zero thickness; the small margin keeps rounding from rejecting rays
    // that do meet its triangles.
    constexpr double grow = 1e-4;
    const V3 lo{s.min[0] - grow, s.min[1] - grow, s.min[2] - grow}, hi{s.max[0] + grow, s.max[1] + grow, s.max[2] + grow};
    // rayBox expects a box centred at the origin, so the ray is shifted by the middle of the
    // bounds.
    const V3 mid = V3::lerp(lo, hi, 0.5);
    if (!rayBox(r.o - mid, r.d, (hi - lo) * 0.5)) return std::nullopt;
    std::optional<double> best;
    const float* p = s.pos.data();
    for (size_t i = 0; i < s.triangles(); ++i, p += 9) {
      auto t = rayTri(r.o, r.d, {p[0], p[1], p[2]}, {p[3], p[4], p[5]}, {p[6], p[7], p[8]});
      if (t && (!best || *t < *best)) best = t;
    }
    return toWorld(best, r);
  }
  if (v.prim == "box") return toWorld(rayBox(r.o, r.d, {0.5, 0.5, 0.5}), r);
  if (v.prim == "sph") return toWorld(raySphere(r.o, r.d, {}, 1), r);
  // A cylinder is tested as its bounding box, so a ray just past the round side near a box corner
  // still counts as a hit.
  if (v.prim == "cyl") return toWorld(rayBox(r.o, r.d, {1, 1, 0.5}), r);
  if (v.prim == "cone") return toWorld(rayBox(r.o, r.d, {1, 1, 1}), r);
  return std::nullopt;
}

}  // namespace

// u and v are the hit's weights towards b and c, and the point is inside when both are
// non-negative and their sum is at most 1. A determinant near zero means the ray runs parallel to
// the plane. Its sign is not tested, so triangles are hit from either side.
std::optional<double> rayTri(const V3& o, const V3& d, const V3& a, const V3& b, const V3& c) {
  const V3 e1 = b - a, e2 = c - a;
  const V3 p = V3::cross(d, e2);
  const double det = V3::dot(e1, p);
  if (std::abs(det) < 1e-12) return std::nullopt;
  const double inv = 1 / det;
  const V3 s = o - a;
  const double u = V3::dot(s, p) * inv;
  if (u < 0 || u > 1) return std::nullopt;
  const V3 q = V3::cross(s, e1);
  const double v = V3::dot(d, q) * inv;
  if (v < 0 || u + v > 1) return std::nullopt;
  const double t = V3::dot(e2, q) * inv;
  if (t <= 0) return std::nullopt;
  return t;
}

// Once the inside case has returned, both roots have the same sign, so a smaller root that is not
// positive means the sphere lies behind the ray.
std::optional<double> raySphere(const V3& o, const V3& d, const V3& centre, double r) {
  const V3 m = o - centre;
  const double c = V3::dot(m, m) - r * r;
  if (c <= 0) return 0.0;
  const double b = V3::dot(m, d), a = V3::dot(d, d);
  const double disc = b * b - a * c;
  if (disc < 0) return std::nullopt;
  const double t = (-b - std::sqrt(disc)) / a;
  if (t > 0) return t;
  return std::nullopt;
}

// Narrows the interval [t0, t1] axis by axis and misses once it is empty. From z = 5 looking along
// -z at a half size of 0.5, the z slab gives 5.5 and 4.5, swapped to [4.5, 5.5], so the result is
// 4.5.
std::optional<double> rayBox(const V3& o, const V3& d, const V3& half) {
  double t0 = -INFINITY, t1 = INFINITY;
  for (int k = 0; k < 3; ++k) {
    // A ray parallel to this slab never crosses its faces: it is either between them all along or
    // misses the box.
    if (std::abs(d[k]) < 1e-12) {
      if (o[k] < -half[k] || o[k] > half[k]) return std::nullopt;
      continue;
    }
    double a = (-half[k] - o[k]) / d[k], b = (half[k] - o[k]) / d[k];
    if (a > b) std::swap(a, b);
    t0 = std::max(t0, a);
    t1 = std::min(t1, b);
    if (t0 > t1) return std::nullopt;
  }
  if (t1 <= 0) return std::nullopt;
  return std::max(t0, 0.0);
}

std::optional<LinkHit> link(const CameraRay& ray, const RobotInstance& rb, const Fk& fk) {
  std::optional<LinkHit> best;
  for (const auto& [name, list] : rb.visuals) {
    auto it = rb.kin->li.find(name);
    if (it == rb.kin->li.end() || !fk.has[it->second] || rb.hidden.count(name) || rb.removed.count(name)) continue;
    const M4& L = fk.L[it->second];
    for (const VisualEntry& v : list) {
      auto t = visualHit(ray, v, L * v.local);
      if (t && (!best || *t < best->t)) best = LinkHit{name, *t, &v};
    }
  }
  return best;
}

std::optional<RobotHit> robot(const CameraRay& ray, RobotLibrary& library, bool station) {
  std::optional<RobotHit> best;
  RobotInstance* active = library.active();
  for (LibraryEntry& entry : library.entries) {
    // The active robot is tested even when its entry is marked hidden.
    if (!entry.rb || (entry.hidden && entry.rb.get() != active)) continue;
    // Outside a station only the active robot is in the view.
    if (!station && entry.rb.get() != active) continue;
    auto hit = link(ray, *entry.rb, entry.rb->fk());
    if (hit && (!best || hit->t < best->t)) best = RobotHit{&entry, hit->link, hit->t, hit->visual};
  }
  return best;
}

std::optional<ObjectHit> object(const CameraRay& ray, const SceneObjs& objs) {
  std::optional<ObjectHit> best, sensor;
  for (const auto& o : objs.list) {
    const LocalRay r = toLocal(ray, o->mat());
    std::optional<double> t;
    if (o->type == "sphere") {
      // size.x is the diameter, hence the half.
      t = raySphere(r.o, r.d, {}, o->size.x / 2);
    } else {
      const Model::LocalBox box = Model::localBox(*o);
      t = rayBox(r.o - box.c, r.d, box.half);
    }
    if (!t) continue;
    // Sensors compete only among themselves, in a slot of their own, so a near sensor cannot
    // displace a part behind it.
    auto& slot = o->type == "sensor" ? sensor : best;
    const double tw = *t / r.scale;
    if (!slot || tw < slot->t) slot = ObjectHit{o.get(), tw};
  }
  return best ? best : sensor;
}

}  // namespace Pick
}  // namespace vantor
