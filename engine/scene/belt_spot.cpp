// Placing parts on a belt: upright, inside its width, clear of the parts already riding.
#include <cmath>

#include "engine/core/bus_events.h"
#include "engine/core/error.h"
#include "engine/scene/cell.h"
#include "engine/scene/scene_context.h"

namespace vantor {

// Settles turn, sideways offset and distance along the belt first and writes to part only at the
// end, so a throw or a false result leaves the part where it was.
bool Cell::beltSpot(SceneObject& conv, SceneObject& part, const BeltSpotOptions& opt) {
  const ConveyorData& c = *conv.cv;
  const BeltPath path(c);
  const double L = path.length();
  const M4 M = conv.mat();
  // Its turn about the belt's Z, relative to the belt pose where it lands.
  const BeltPath::Where here = path.where(M4::transformPoint(M4::invert(M), part.xyz));
  const double hereU = runningU(c, L, here.s);
  double yaw;
  if (opt.yaw) {
    yaw = *opt.yaw;
  } else {
    const M4 rel = M4::invert(beltPose(conv, hereU, 0)) * part.mat();
    // The heading of the part's X axis in the belt's frame; any tilt is dropped.
    yaw = std::atan2(rel[1], rel[0]);
  }
  const SceneObject upright = [&] {
    SceneObject u = part;
    u.xyz = {};
    u.rpy = {0, 0, yaw};
    return u;
  }();
  // On a curve the direction of travel keeps turning, so half the longer side serves both ways:
  // 0.3 by 0.2 m counts as 0.15.
  const double hx = path.curved() ? std::max(part.size.x, part.size.y) / 2 : halfExtent(upright, {1, 0, 0});
  const double hy = path.curved() ? hx : halfExtent(upright, {0, 1, 0});
  const double inside = c.width / 2 - CONVEYOR_RAIL;
  if (hy > inside) throw Error(part.name + " is wider than the belt");

  double u, lat = 0;
  const bool over = !opt.u && !opt.atStart && here.inAngle && here.s >= 0 && here.s <= L && std::abs(here.lat) <= c.width / 2;
  if (opt.u) {
    u = *opt.u;
  } else if (over) {
    u = hereU;
    lat = here.lat;
  } else {
    u = hx + 0.002;
  }
  // The width check above keeps this range from inverting. With inside at 0.2 and hy at 0.15, the
  // centre may lie 0.05 m off the middle.
  lat = clamp(lat, -(inside - hy), inside - hy);
  u = std::max(u, hx);

  // Parts already riding push it further along until it is clear of them.
  bool clear = false;
  // The last try lies 400 steps of 5 mm, or 2 m, beyond the first.
  for (int step = 0; step <= 400 && !clear; ++step) {
    clear = true;
    for (const Rider& r : riders(conv)) {
      // A part already on this belt must not block its own place.
      if (r.o == &part) continue;
      if (std::abs(r.u - u) < r.hx + hx + QUEUE_GAP) {
        clear = false;
        break;
      }
    }
    if (clear) break;
    if (opt.wait) return false;
    u += PUSH_STEP;
  }
  if (!clear || u + hx > L) throw Error("No room on " + conv.name);

  const M4 W = beltPose(conv, u, lat) * M4::rotateZ(yaw);
  const V3 up = M4::transformDirection(M, {0, 0, 1});
  const Pose p = matToPose(W);
  part.rpy = p.rpy;
  // Raises the centre by half the upright height, so the underside rests at the belt pose.
  part.xyz = p.xyz + up * halfExtent(upright, {0, 0, 1});
  part.vz = 0;
  return true;
}

void Cell::addObject(SceneObject& conv, SceneObject& part) {
  if (part.fixed) throw Error(part.name + " can't ride a conveyor: only parts (not obstacles) do");
  beltSpot(conv, part);
  e_.toast.show(part.name + " is on " + conv.name + ": it rides the belt while it runs", "ok");
  e_.bus.emit(ev::objectMoved, &part);
}

}  // namespace vantor
