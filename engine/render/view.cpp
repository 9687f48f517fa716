/*
 * Computes a sphere around the shown robots and turns it into camera goals. fit, preset and axis
 * start from a fresh bounds(), so they follow the robots' current joints; preset and axis share
 * lookFrom, which also sets the angles.
 */
#include "engine/render/view.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

#include "engine/app/engine.h"

namespace vantor {
namespace {

// fov is in degrees: pi / 360 halves it and converts to radians, so 90 gives tan(45°) = 1.
double halfFovTan(const Camera& c) { return std::tan(c.fov * std::numbers::pi / 360); }

}  // namespace

BoundingSphere View::bounds() const {
  RobotInstance* active = e_.library.active();
  if (!active) return {{0, 0, 0.3}, 0.6};
  constexpr double inf = std::numeric_limits<double>::infinity();
  // Starts inside out, so the first sphere sets both corners. If no sphere is added, lo.x stays
  // above hi.x, which is the test for the fallback below.
  V3 lo{inf, inf, inf}, hi{-inf, -inf, -inf};
  auto add = [&](const RobotInstance& rb) {
    const Fk fk = rb.fk();
    for (const auto& [link, list] : rb.spheres) {
      auto it = rb.kin->li.find(link);
      if (it == rb.kin->li.end() || !fk.has[it->second]) continue;
      for (const Sphere& s : list) {
        const V3 c = M4::transformPoint(fk.L[it->second], s.c);
        for (int k = 0; k < 3; ++k) {
          lo[k] = std::min(lo[k], c[k] - s.r);
          hi[k] = std::max(hi[k], c[k] + s.r);
        }
      }
    }
  };
  add(*active);
  if (e_.app.station)
    for (const LibraryEntry& en : e_.library.entries)
      if (en.rb && en.rb.get() != active && !en.hidden) add(*en.rb);
  if (lo.x > hi.x) return {active->placement.xyz, 0.5};
  // Half the box's diagonal: sides of 0.6, 0.8 and 0 give 0.5. The floor of 0.15 keeps the camera
  // from closing in on a tiny robot.
  return {V3::lerp(lo, hi, 0.5), std::max(0.15, V3::dist(lo, hi) / 2)};
}

void View::fit() {
  const BoundingSphere b = bounds();
  // An aspect below 1 makes the sideways field the narrower one. At 0.5 the tangent halves and the
  // distance doubles.
  const double t = std::min(halfFovTan(camera_), halfFovTan(camera_) * camera_.aspect);
  CameraGoal goal;
  goal.radius = b.radius / t * 1.15;
  goal.target = b.centre;
  camera_.animateTo(goal);
}

std::optional<ViewAngles> View::presetAngles(std::string_view name) {
  constexpr double pi = std::numbers::pi;
  if (name == "iso") return ViewAngles{-0.8, 0.45};
  if (name == "front") return ViewAngles{0, 0.02};
  if (name == "right") return ViewAngles{-pi / 2, 0.02};
  if (name == "left") return ViewAngles{pi / 2, 0.02};
  if (name == "back") return ViewAngles{pi, 0.02};
  // Just short of a right angle, which is about 1.571.
  if (name == "top") return ViewAngles{0, 1.55};
  if (name == "bottom") return ViewAngles{0, -1.55};
  return std::nullopt;
}

void View::lookFrom(const ViewAngles& a) {
  const BoundingSphere b = bounds();
  CameraGoal goal;
  goal.az = a.az;
  goal.el = a.el;
  goal.radius = b.radius / halfFovTan(camera_) * 1.2;
  goal.target = b.centre;
  camera_.animateTo(goal);
}

void View::preset(std::string_view name) {
  if (auto a = presetAngles(name)) lookFrom(*a);
}

void View::axis(int k) {
  static constexpr ViewAngles from[3] = {{0, 0.02}, {std::numbers::pi / 2, 0.02}, {0, 1.55}};
  if (k >= 0 && k < 3) lookFrom(from[k]);
}

}  // namespace vantor
