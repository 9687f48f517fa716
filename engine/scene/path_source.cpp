/*
 * Builds the outlines that can be traced on an object, in its own frame, and a curve's polyline in
 * the world. Flat outlines share one path: 2D points, resampled unless sharp, are lifted to a
 * height and given normals along +Z. The wave brings its own points and normals instead.
 */
#include "engine/scene/path_source.h"

#include <cmath>
#include <numbers>

#include "engine/scene/curves.h"
#include "engine/scene/wave_fixture.h"

namespace vantor::Model {
namespace {

PathSource flat(const std::vector<V2>& pts, double z, bool closed, std::string name) {
  PathSource s;
  s.closed = closed;
  s.name = std::move(name);
  s.pts.reserve(pts.size());
  for (V2 p : pts) s.pts.push_back({p.x, p.y, z});
  s.normals.assign(s.pts.size(), V3{0, 0, 1});
  return s;
}

// Exact corners for sharp outlines, else the outline resampled to n points.
std::vector<V2> traced(std::vector<V2> pts, bool sharp, bool closed, int n) {
  return sharp ? pts : resample(pts, closed, n);
}

}  // namespace

std::optional<PathSource> pathSource(const SceneObject& o, int n) {
  const std::string& t = o.type;
  if (t == "wave") {
    auto c = WaveFixture::contour(o, n);
    PathSource s{std::move(c.pts), std::move(c.normals), true, "groove"};
    return s;
  }
  if (t == "curve" && o.curve) {
    const Curve& c = *o.curve;
    bool sharp = isSharp(c.kind), closed = isClosed(c);
    // The curve is sampled densely at 240 first, so that resampling to n starts from a fine
    // outline. It lies in the object's XY plane, hence height 0.
    return flat(traced(pts2(c, 240), sharp, closed, n), 0, closed, curveName(c.kind));
  }
  if (t == "extrude") return flat(traced(o.prof, o.sharp, true, n), o.h, true, "top outline");
  if (t == "box") {
    // The four corners are exact, so n plays no part: a 0.2 × 0.1 box gives x = ±0.1 and y =
    // ±0.05.
    double x = o.size.x / 2, y = o.size.y / 2;
    return flat({{-x, -y}, {x, -y}, {x, y}, {-x, y}}, o.size.z / 2, true, "top edges");
  }
  if (t == "cylinder") {
    std::vector<V2> rim;
    double r = o.size.x / 2;
    for (int i = 0; i < n; ++i) {
      // The last point stops one step short of the full turn and the closed flag joins it to the
      // first: n = 4 gives 0°, 90°, 180° and 270°.
      double a = 2 * std::numbers::pi * i / n;
      rim.push_back({r * std::cos(a), r * std::sin(a)});
    }
    return flat(rim, o.size.z / 2, true, "top edge");
  }
  return std::nullopt;
}

std::vector<V3> worldCurve(const SceneObject& o) {
  if (!o.curve) return {};
  std::vector<V2> pts = pts2(*o.curve, 120);
  if (isClosed(*o.curve) && !pts.empty()) pts.push_back(pts.front());
  M4 m = o.mat();
  std::vector<V3> out;
  out.reserve(pts.size());
  for (V2 p : pts) out.push_back(M4::transformPoint(m, {p.x, p.y, 0}));
  return out;
}

}  // namespace vantor::Model
