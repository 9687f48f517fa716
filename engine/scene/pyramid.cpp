/*
 * Models a pyramid as a base polygon fitted to the object's length and width, with the apex over
 * the middle. The mesh and the signed distance take their corners from the same BaseMap and their
 * slopes from the same sideNormal, so the drawn and the measured shape agree. The menu edits the
 * side count, which sideCount rounds and limits for each of them.
 */
#include "engine/scene/pyramid.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/core/bus_events.h"
#include "engine/scene/scene_context.h"
#include "engine/scene/scene_object.h"

namespace vantor {
namespace {

// The base's corners come from the unit circle's; this maps them into L × W without storing them,
// so that the distance asks for no memory.
struct BaseMap {
  int n = 4;
  double sx = 1, sy = 1, cx = 0, cy = 0;

  static V2 unit(int i, int n) {
    // The start angle puts an edge square to +Y: n = 4 gives corners at 45°, 135°, 225° and 315°,
    // so a four-sided base lines up with the axes.
    double a = std::numbers::pi / 2 - std::numbers::pi / n + i * 2 * std::numbers::pi / n;
    return {std::cos(a), std::sin(a)};
  }

  explicit BaseMap(const SceneObject& o) : n(Pyramid::sideCount(o)) {
    double x0 = INFINITY, x1 = -INFINITY, y0 = INFINITY, y1 = -INFINITY;
    for (int i = 0; i < n; ++i) {
      V2 u = unit(i, n);
      x0 = std::min(x0, u.x), x1 = std::max(x1, u.x), y0 = std::min(y0, u.y), y1 = std::max(y1, u.y);
    }
    // The corners rarely span the whole unit circle, so the scale uses their real extent. Three
    // sides reach from y = -1 to 0.5: sy is the width / 1.5, and cy = -0.25 centres the base.
    sx = o.size.x / (x1 - x0), sy = o.size.y / (y1 - y0);
    cx = (x0 + x1) / 2, cy = (y0 + y1) / 2;
  }

  V2 corner(int i) const {
    V2 u = unit(i % n, n);
    return {(u.x - cx) * sx, (u.y - cy) * sy};
  }
};

// Outward normal of the side over the base edge a → b with the apex at height h above the base.
V3 sideNormal(V2 a, V2 b, double zBase, double zApex) {
  // With a → b counterclockwise seen from above, this cross product points outward; swapping the
  // two would flip the normal.
  V3 pa{a.x, a.y, zBase}, pb{b.x, b.y, zBase}, apex{0, 0, zApex};
  return V3::normalize(V3::cross(pb - pa, apex - pa));
}

}  // namespace

int Pyramid::sideCount(const SceneObject& o) {
  if (!o.sides || !std::isfinite(*o.sides)) return DEFAULT_SIDES;
  // Clamped while still a double, because converting an out-of-range double to int is undefined.
  // 4.6 becomes 5.
  return int(std::clamp(std::round(*o.sides), double(MIN_SIDES), double(MAX_SIDES)));
}

std::vector<V2> Pyramid::base(const SceneObject& o) {
  BaseMap m(o);
  std::vector<V2> out;
  out.reserve(size_t(m.n));
  for (int i = 0; i < m.n; ++i) out.push_back(m.corner(i));
  return out;
}

std::shared_ptr<const TriangleSoup> Pyramid::frameMesh(const SceneObject& o) const {
  std::array<double, 4> key{o.size.x, o.size.y, o.size.z, double(sideCount(o))};
  auto& cache = o.meshCache;
  // The key holds every value the mesh depends on. A change builds a new soup instead of altering
  // the old one, so earlier holders keep theirs intact.
  if (cache.soup && cache.key == key) return cache.soup;
  std::vector<V2> b = base(o);
  double z0 = -o.size.z / 2, z1 = o.size.z / 2;
  auto soup = std::make_shared<TriangleSoup>();
  auto corner = [&](V3 p, V3 n) {
    soup->pos.insert(soup->pos.end(), {float(p.x), float(p.y), float(p.z)});
    soup->nrm.insert(soup->nrm.end(), {float(n.x), float(n.y), float(n.z)});
  };
  auto at = [&](size_t i) { return V3{b[i].x, b[i].y, z0}; };
  // A fan from corner 0 gives n - 2 triangles. Corner i + 1 goes before i, which turns the winding
  // round so the base faces down.
  for (size_t i = 1; i + 1 < b.size(); ++i) {
    corner(at(0), {0, 0, -1});
    corner(at(i + 1), {0, 0, -1});
    corner(at(i), {0, 0, -1});
  }
  for (size_t i = 0; i < b.size(); ++i) {
    size_t j = (i + 1) % b.size();
    // All three corners share the side's normal, which keeps the edges sharp in shading.
    V3 n = sideNormal(b[i], b[j], z0, z1);
    corner(at(i), n);
    corner(at(j), n);
    corner({0, 0, z1}, n);
  }
  updateBounds(*soup);
  cache.soup = std::move(soup);
  cache.key = key;
  return cache.soup;
}

double Pyramid::sdf(const SceneObject& o, const V3& p) const {
  BaseMap m(o);
  double z0 = -o.size.z / 2, z1 = o.size.z / 2;
  double d = z0 - p.z;
  for (int i = 0; i < m.n; ++i) {
    V2 a = m.corner(i), b = m.corner(i + 1);
    V3 n = sideNormal(a, b, z0, z1);
    d = std::max(d, V3::dot(V3{p.x - a.x, p.y - a.y, p.z - z0}, n));
  }
  return d;
}

std::string pyramidSidesLabel(const SceneObject& o) {
  return "Sides… (" + std::to_string(Pyramid::sideCount(o)) + ")";
}

std::vector<MenuEntry> Pyramid::menu(SceneObject& o, SceneContext& e) const {
  std::vector<MenuEntry> items;
  items.push_back({.label = "Pyramid", .heading = true});
  items.push_back({pyramidSidesLabel(o), [&o, &e] {
                     NumberRequest q;
                     q.title = PYRAMID_SIDES_TITLE;
                     q.value = sideCount(o);
                     q.min = MIN_SIDES;
                     q.max = MAX_SIDES;
                     q.dp = 0;
                     // The answer writes through these references, so o and e must still exist
                     // when it arrives.
                     e.dialogs.askNumber(q, [&o, &e](std::optional<double> v) {
                       if (!v || !std::isfinite(*v)) return;
                       // The new count changes frameMesh's key, so the next call rebuilds the
                       // mesh.
                       o.sides = std::clamp(std::round(*v), double(MIN_SIDES), double(MAX_SIDES));
                       e.bus.emit(ev::scene);
                     });
                   }});
  return items;
}

}  // namespace vantor
