/*
 * Breaks scene objects and loose tools into the points and segments a pointer can snap to, in
 * world coordinates. scene walks both lists; object picks a builder by type, and each builder
 * places local points through the object's matrix and appends them with a label. Everything is
 * appended to the caller's SnapFeatures, so the caller clears it before a new collection. A
 * segment goes into segs to be snapped along, and also into lines when its middle should count.
 */
#include "engine/scene/snap_features.h"

#include <cmath>
#include <numbers>

#include "engine/scene/curves.h"
#include "engine/scene/loose_tools.h"
#include "engine/scene/pyramid.h"
#include "engine/scene/scene_objects.h"
#include "engine/scene/sdf.h"
#include "engine/scene/tool.h"
#include "engine/scene/wave_fixture.h"

namespace vantor {

void SnapFeatures::clear() {
  ends.clear();
  centers.clear();
  origins.clear();
  segs.clear();
  lines.clear();
}

namespace SnapCollect {

namespace {

// A chain of world points as edge segments; closed chains join the last point to the first.
void chain(const std::vector<V3>& pts, bool closed, const std::string& label, SnapFeatures& out) {
  const size_t n = pts.size();
  if (n < 2) return;
  for (size_t i = 0; i + 1 < n; ++i) out.segs.push_back({pts[i], pts[i + 1], label});
  // Two points are already joined by their one segment; closing them would add the same edge
  // again, reversed.
  if (closed && n > 2) out.segs.push_back({pts[n - 1], pts[0], label});
}

// Straight edges: segments that also offer their middle.
void straight(const std::vector<V3>& pts, bool closed, const std::string& label, SnapFeatures& out) {
  // An index rather than an iterator, since chain may reallocate segs. Everything from here to the
  // end is what this call added, and only that is copied to lines.
  const size_t before = out.segs.size();
  chain(pts, closed, label, out);
  out.lines.insert(out.lines.end(), out.segs.begin() + static_cast<std::ptrdiff_t>(before), out.segs.end());
}

std::vector<V3> ring(const M4& M, double rx, double ry, double z) {
  std::vector<V3> pts;
  pts.reserve(CIRCLE_SEGS);
  for (int i = 0; i < CIRCLE_SEGS; ++i) {
    // Steps of 7.5 degrees. The last point stops one step short of the first, so callers pass
    // closed = true to chain to complete the circle.
    const double a = 2 * std::numbers::pi * i / CIRCLE_SEGS;
    pts.push_back(M4::transformPoint(M, {rx * std::cos(a), ry * std::sin(a), z}));
  }
  return pts;
}

std::vector<V3> lift(const M4& M, const std::vector<V2>& pts, double z) {
  std::vector<V3> out;
  out.reserve(pts.size());
  for (const V2& p : pts) out.push_back(M4::transformPoint(M, {p.x, p.y, z}));
  return out;
}

// The average of the corners, not the centroid of the area: corners crowded on one side pull it
// that way.
V2 mean(const std::vector<V2>& pts) {
  V2 m;
  for (const V2& p : pts) {
    m.x += p.x;
    m.y += p.y;
  }
  if (!pts.empty()) {
    m.x /= static_cast<double>(pts.size());
    m.y /= static_cast<double>(pts.size());
  }
  return m;
}

void curve(const SceneObject& o, const M4& M, SnapFeatures& out) {
  // Dereferenced without a test; object calls this only when the curve is present.
  const Curve& c = *o.curve;
  const std::vector<V2> p2 = Model::pts2(c);
  const std::vector<V3> pts = lift(M, p2, 0);
  const bool closed = isClosed(c);
  // For a sharp kind each point is a real corner and each segment a straight edge. Otherwise the
  // points are samples of a smooth line, so their middles are not offered and only the two ends of
  // an open curve count as ends.
  if (isSharp(c.kind)) {
    straight(pts, closed, o.name, out);
    for (const V3& p : pts) out.ends.push_back({p, o.name});
  } else {
    chain(pts, closed, o.name, out);
    if (!closed && !pts.empty()) {
      out.ends.push_back({pts.front(), o.name});
      out.ends.push_back({pts.back(), o.name});
    }
  }
  const std::string& k = c.kind;
  // These kinds have their centre at the local origin, so the transformed zero point is enough.
  if (k == "circle" || k == "ellipse" || k == "earc" || k == "polygon" || k == "rect")
    out.centers.push_back({M4::transformPoint(M, {}), o.name + " center"});
  // An arc is given by three points, so its centre has to be computed from them. When circle3
  // yields no circle, no centre is added.
  if (k == "arc" && c.pts.size() >= 3)
    if (auto a = Model::circle3(c.pts[0], c.pts[1], c.pts[2])) out.centers.push_back({M4::transformPoint(M, {a->c.x, a->c.y, 0}), o.name + " center"});
}

void extrusion(const SceneObject& o, const M4& M, SnapFeatures& out) {
  // Both outlines come from the same profile in the same order, so bottom[i] and top[i] are the
  // two ends of one upright edge.
  const std::vector<V3> bottom = lift(M, o.prof, 0), top = lift(M, o.prof, o.h);
  if (o.sharp) {
    straight(bottom, true, o.name, out);
    straight(top, true, o.name, out);
    for (size_t i = 0; i < bottom.size(); ++i) {
      out.ends.push_back({bottom[i], o.name});
      out.ends.push_back({top[i], o.name});
      out.segs.push_back({bottom[i], top[i], o.name});
    }
  } else {
    chain(bottom, true, o.name, out);
    chain(top, true, o.name, out);
  }
  const V2 m = mean(o.prof);
  out.centers.push_back({M4::transformPoint(M, {m.x, m.y, o.h}), o.name + " top"});
  out.centers.push_back({M4::transformPoint(M, {m.x, m.y, 0}), o.name + " bottom"});
}

void pyramid(const SceneObject& o, const M4& M, SnapFeatures& out) {
  // The solid is centred on its origin: the base lies at -hz and the apex at +hz.
  const double hz = o.size.z / 2;
  const std::vector<V3> base = lift(M, Pyramid::base(o), -hz);
  const V3 apex = M4::transformPoint(M, {0, 0, hz});
  out.ends.push_back({apex, o.name + " apex"});
  for (const V3& p : base) {
    out.ends.push_back({p, o.name});
    out.segs.push_back({p, apex, o.name});
    out.lines.push_back({p, apex, o.name});
  }
  straight(base, true, o.name, out);
  out.centers.push_back({M4::transformPoint(M, {0, 0, -hz}), o.name + " base"});
}

}  // namespace

void box(const V3& c, const V3& half, const M4& M, const std::string& label, SnapFeatures& out) {
  V3 k[8];
  for (int i = 0; i < 8; ++i) {
    // The bits of i choose the side on x, y and z: corner 5 (binary 101) is +x, -y, +z. The edge
    // loop below relies on this numbering.
    const V3 local{c.x + (i & 1 ? half.x : -half.x), c.y + (i & 2 ? half.y : -half.y), c.z + (i & 4 ? half.z : -half.z)};
    k[i] = M4::transformPoint(M, local);
    out.ends.push_back({k[i], label});
  }
  // Corners differing in one bit share an edge.
  for (int i = 0; i < 8; ++i)
    for (int bit : {1, 2, 4})
      if (!(i & bit)) {
        // Taken only from the corner whose bit is clear, so each edge appears once: 8 corners
        // times 3 bits, halved, gives 12. Corner 2 with bit 4, for instance, gives the edge from 2
        // to 6.
        out.segs.push_back({k[i], k[i | bit], label});
        out.lines.push_back({k[i], k[i | bit], label});
      }
  for (int axis = 0; axis < 3; ++axis)
    for (double s : {-1.0, 1.0}) {
      V3 f = c;
      // Moves from the box centre along one axis by its half extent, which lands in the middle of
      // that face.
      f[axis] += s * half[axis];
      out.centers.push_back({M4::transformPoint(M, f), label + " face"});
    }
  out.centers.push_back({M4::transformPoint(M, c), label});
}

void object(const SceneObject& o, SnapFeatures& out) {
  const M4 M = o.mat();
  const V3 half = o.size * 0.5;
  const std::string& t = o.type;
  if (t == "box") {
    box({}, half, M, o.name, out);
  } else if (t == "cylinder") {
    // Only the rims become edges. The side has no fixed line to snap to, as its outline depends on
    // the view.
    chain(ring(M, half.x, half.y, half.z), true, o.name, out);
    chain(ring(M, half.x, half.y, -half.z), true, o.name, out);
    out.centers.push_back({M4::transformPoint(M, {0, 0, half.z}), o.name + " top"});
    out.centers.push_back({M4::transformPoint(M, {0, 0, -half.z}), o.name + " bottom"});
  } else if (t == "cone") {
    chain(ring(M, half.x, half.y, -half.z), true, o.name, out);
    out.ends.push_back({M4::transformPoint(M, {0, 0, half.z}), o.name + " tip"});
    out.centers.push_back({M4::transformPoint(M, {0, 0, -half.z}), o.name + " base"});
  } else if (t == "sphere") {
    out.centers.push_back({M4::transformPoint(M, {}), o.name});
  } else if (t == "pyramid") {
    pyramid(o, M, out);
  } else if (t == "extrude") {
    extrusion(o, M, out);
  } else if (t == "curve" && o.curve) {
    curve(o, M, out);
  } else if (t == "wave") {
    std::vector<V3> groove = WaveFixture::contour(o, GROOVE_PTS).pts;
    // The contour is in the object's frame and must be moved to the world before it is chained.
    for (V3& p : groove) p = M4::transformPoint(M, p);
    chain(groove, true, o.name + " groove", out);
  } else {
    // Types without a branch above get their bounding box, as does a curve object holding no curve
    // data. The latter has half extents (0.004, 0.004, 0.003) about its origin.
    const Model::LocalBox b = Model::localBox(o);
    box(b.c, b.half, M, o.name, out);
  }
  // Added for every type, after its shape.
  out.origins.push_back({o.xyz, o.name + " origin"});
}

void scene(const SceneObjs& objs, LooseTools& tools, int exclude, SnapFeatures& out) {
  for (const auto& o : objs.list)
    if (o->id != exclude) object(*o, out);
  for (const Tool* t : tools.list()) {
    // Without a mesh there are no bounds to make a box from, so the tool offers nothing.
    if (!t->mesh) continue;
    const auto& lo = t->mesh->min;
    const auto& hi = t->mesh->max;
    // A tool is represented by the box of its mesh bounds, aligned to the tool's own axes and then
    // placed by its world pose, not by the mesh's corners.
    const V3 c{(lo[0] + hi[0]) / 2.0, (lo[1] + hi[1]) / 2.0, (lo[2] + hi[2]) / 2.0};
    const V3 half{(hi[0] - lo[0]) / 2.0, (hi[1] - lo[1]) / 2.0, (hi[2] - lo[2]) / 2.0};
    box(c, half, LooseTools::worldPose(*t), t->name, out);
  }
}

}  // namespace SnapCollect

}  // namespace vantor
