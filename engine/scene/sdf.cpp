/*
 * Answers two questions about a scene object in its own frame: which box bounds it, and how far a
 * point lies from its surface, negative inside. The distance is chosen by the object's type text,
 * after a registered component kind has had first say, and an unmatched type is measured as a box.
 * Compound shapes reuse simpler ones: segment distances make the cone and the polygon, and a
 * polygon joined with a z slab makes the extrusion. No state is kept between calls.
 */
#include "engine/scene/sdf.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/scene/component_kind.h"
#include "engine/scene/curves.h"
#include "engine/scene/pyramid.h"
#include "engine/scene/wave_fixture.h"

namespace vantor::Model {
namespace {

constexpr double INF = std::numeric_limits<double>::infinity();

// Inside: the larger (nearer) of two negative distances; outside: the length of the positive parts.
// Exact for a set that is the product of two sets along orthogonal directions.
double combine(double a, double b) {
  if (a < 0 && b < 0) return std::max(a, b);
  // Clamping drops a direction in which the point is already within bounds: 0.03 and 0.04 give
  // 0.05, but 0.03 and -0.01 give 0.03.
  return std::hypot(std::max(a, 0.0), std::max(b, 0.0));
}

double boxDist(const V3& p, const V3& size) {
  // Signed excess over the half size on each axis, using symmetry about the centre. For size (2,
  // 2, 2) and p = (2, 0, 0) it is (1, -1, -1), so the distance is 1.
  V3 q{std::fabs(p.x) - size.x / 2, std::fabs(p.y) - size.y / 2, std::fabs(p.z) - size.z / 2};
  double inside = std::max({q.x, q.y, q.z});
  if (inside < 0) return inside;
  return V3::len({std::max(q.x, 0.0), std::max(q.y, 0.0), std::max(q.z, 0.0)});
}

double segDist(double px, double py, double ax, double ay, double bx, double by) {
  double dx = bx - ax, dy = by - ay, len2 = dx * dx + dy * dy;
  // A segment of zero length has no direction to divide by; t = 0 measures to its single point.
  double t = len2 > 0 ? clamp(((px - ax) * dx + (py - ay) * dy) / len2, 0, 1) : 0;
  return std::hypot(px - ax - t * dx, py - ay - t * dy);
}

// The cone is the triangle (0, -h/2), (R, -h/2), (0, h/2) of the (radius, z) half-plane turned about
// the axis; its surface is the base edge and the slanted edge (the axis is no surface).
double coneDist(const V3& p, const V3& size) {
  double R = size.x / 2, h = size.z, rho = std::hypot(p.x, p.y);
  double d = std::min(segDist(rho, p.z, 0, -h / 2, R, -h / 2), segDist(rho, p.z, R, -h / 2, 0, h / 2));
  // The cone's radius at this height: R at the base, R / 2 at z = 0 and 0 at the tip.
  double radiusAt = R * clamp((h / 2 - p.z) / h, 0, 1);
  bool inside = p.z >= -h / 2 && p.z <= h / 2 && rho <= radiusAt;
  return inside ? -d : d;
}

}  // namespace

LocalBox localBox(const SceneObject& o) {
  bool curve = o.type == "curve", extrusion = o.type == "extrude";
  if (!curve && !extrusion) return {{0, 0, 0}, V3::scale(o.size, 0.5)};
  std::vector<V2> pts = curve && o.curve ? pts2(*o.curve, 48) : std::vector<V2>{};
  std::span<const V2> outline = curve ? std::span<const V2>(pts) : std::span<const V2>(o.prof);
  double x0 = INF, x1 = -INF, y0 = INF, y1 = -INF;
  for (V2 p : outline) {
    if (!std::isfinite(p.x) || !std::isfinite(p.y)) continue;
    x0 = std::min(x0, p.x), x1 = std::max(x1, p.x), y0 = std::min(y0, p.y), y1 = std::max(y1, p.y);
  }
  // With no finite point x0 is still above x1; collapsing to 0 keeps infinities out of the centre
  // and half extents.
  if (x0 > x1) x0 = x1 = y0 = y1 = 0;
  double z0 = curve ? -0.003 : std::min(0.0, o.h), z1 = curve ? 0.003 : std::max(0.0, o.h);
  if (!std::isfinite(z0) || !std::isfinite(z1)) z0 = z1 = 0;
  return {{(x0 + x1) / 2, (y0 + y1) / 2, (z0 + z1) / 2},
          {std::max((x1 - x0) / 2, 0.004), std::max((y1 - y0) / 2, 0.004), (z1 - z0) / 2}};
}

double polyDist(std::span<const V2> polygon, double x, double y) {
  double best = INF;
  bool inside = false;
  // j trails i by one and starts at the last corner, so the closing edge is included. An empty
  // polygon never enters the loop.
  for (size_t i = 0, n = polygon.size(), j = n - 1; i < n; j = i++) {
    V2 a = polygon[i], b = polygon[j];
    if (!std::isfinite(a.x) || !std::isfinite(a.y) || !std::isfinite(b.x) || !std::isfinite(b.y)) continue;
    best = std::min(best, segDist(x, y, a.x, a.y, b.x, b.y));
    // The strict comparison counts a corner shared by two edges consistently, and a horizontal
    // edge never passes it, so b.y - a.y is not zero in the division.
    if ((a.y > y) != (b.y > y) && x < (b.x - a.x) * (y - a.y) / (b.y - a.y) + a.x) inside = !inside;
  }
  return inside ? -best : best;
}

double sdf(const SceneObject& o, const V3& p, const ComponentKind* own) {
  if (own) return own->sdf(o, p);
  const std::string& t = o.type;
  if (t == "pyramid") return PYRAMID.sdf(o, p);
  if (t == "curve") return INF;
  if (t == "wave") return WaveFixture::dist(o, p);
  if (t == "sphere") return V3::len(p) - o.size.x / 2;
  if (t == "cylinder") return std::max(std::hypot(p.x, p.y) - o.size.x / 2, std::fabs(p.z) - o.size.z / 2);
  if (t == "cone") return coneDist(p, o.size);
  if (t == "extrude") return combine(polyDist(o.prof, p.x, p.y), std::max(-p.z, p.z - o.h));
  return boxDist(p, o.size);
}

}  // namespace vantor::Model
