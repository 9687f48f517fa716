/*
 * Arms, resolves and stores a TCP picked on the fitted tool. start() turns the mode on, pickAt()
 * takes the view's ray into the tool's file frame and asks rayMesh for the nearest triangle, and
 * set() writes the point into the tool and has the end effector refit it. A miss leaves the mode
 * on for another click, while a hit ends it. Each change of the flag here is followed by
 * ev::tcppick.
 */
#include "engine/scene/tcp_pick.h"

#include <cmath>

#include "engine/core/bus_events.h"
#include "engine/scene/scene_context.h"

namespace vantor {

std::optional<double> rayMesh(const V3& o, const V3& d, const TriangleSoup& soup) {
  std::optional<double> best;
  for (size_t t = 0; t < soup.triangles(); ++t) {
    const float* p = &soup.pos[t * 9];
    const V3 a{p[0], p[1], p[2]}, b{p[3], p[4], p[5]}, c{p[6], p[7], p[8]};
    const V3 e1 = b - a, e2 = c - a, h = V3::cross(d, e2);
    const double det = V3::dot(e1, h);
    // A determinant near zero means the ray runs parallel to the triangle or the triangle has no
    // area. Its sign is not tested, so back faces count as hits too.
    if (std::abs(det) < 1e-18) continue;
    const V3 s = o - a;
    const double u = V3::dot(s, h) / det;
    if (u < 0 || u > 1) continue;
    const V3 q = V3::cross(s, e1);
    const double v = V3::dot(d, q) / det;
    if (v < 0 || u + v > 1) continue;
    const double dist = V3::dot(e2, q) / det;
    if (dist > 0 && (!best || dist < *best)) best = dist;
  }
  return best;
}

bool TcpPick::start() {
  RobotInstance* rb = e_.library.active();
  if (!rb || !e_.endEffector.tool(*rb)) {
    e_.toast.show("Fit an imported tool first", "warn");
    return false;
  }
  active = true;
  e_.toast.show("Click a point on the tool for the TCP. Esc cancels.");
  e_.bus.emit(ev::tcppick);
  return true;
}

void TcpPick::cancel() {
  if (!active) return;
  active = false;
  e_.bus.emit(ev::tcppick);
}

bool TcpPick::pickAt(const V3& origin, const V3& dir) {
  RobotInstance* rb = e_.library.active();
  Tool* t = rb ? e_.endEffector.tool(*rb) : nullptr;
  if (!active || !t) return false;
  const M4 W = e_.endEffector.toolWorld(*rb, *t), inv = M4::invert(W);
  const V3 o = M4::transformPoint(inv, origin), d = M4::transformDirection(inv, dir);
  // The distance counts in lengths of d, so o + d * hit lies on the surface whatever scale W
  // holds.
  std::optional<double> hit = rayMesh(o, d, *t->mesh);
  if (!hit) {
    e_.toast.show("Click on the tool itself", "warn");
    return false;
  }
  set(M4::transformPoint(W, o + d * *hit));
  return true;
}

void TcpPick::set(const V3& p) {
  RobotInstance* rb = e_.library.active();
  Tool* t = rb ? e_.endEffector.tool(*rb) : nullptr;
  if (!t) return;
  t->pick = M4::transformPoint(M4::invert(e_.endEffector.toolWorld(*rb, *t)), p);
  // Zeroed before applyPickOffset, or the offset from an earlier pick would shift the new TCP.
  t->offW = {};
  active = false;
  e_.endEffector.applyPickOffset(*rb, *t);
  e_.toast.show("TCP set on the tool surface. Offset it along the world axes if needed.", "ok");
  e_.bus.emit(ev::tcppick);
}

}  // namespace vantor
