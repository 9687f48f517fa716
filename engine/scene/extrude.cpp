/*
 * Turns a closed planar curve into a solid scene object and triangulates it for drawing. Data runs
 * from the sampled outline in profile, through earClip for the caps, to extrudeMesh, which adds
 * the side walls. The steps share one convention, a counter-clockwise outline, on which both the
 * ear test and the outward wall normals depend. extrude stores just the outline and height;
 * extrusionMesh builds the triangles on first request and keeps them on the object.
 */
#include "engine/scene/extrude.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/curves.h"
#include "engine/scene/sdf.h"

namespace vantor::Model {
namespace {

// Twice the signed area of abc, positive when the path turns left at b: (0,0), (1,0), (1,1) gives
// 1.
double cross(V2 a, V2 b, V2 c) { return (b.x - a.x) * (c.y - b.y) - (b.y - a.y) * (c.x - b.x); }

// Whether p lies in the counter-clockwise triangle abc, edges included with a small tolerance.
bool inTriangle(V2 p, V2 a, V2 b, V2 c) {
  auto side = [](V2 u, V2 v, V2 q) { return (v.x - u.x) * (q.y - u.y) - (v.y - u.y) * (q.x - u.x); };
  return side(a, b, p) >= -1e-12 && side(b, c, p) >= -1e-12 && side(c, a, p) >= -1e-12;
}

void pushCorner(TriangleSoup& s, V2 p, double z, const V3& n) {
  s.pos.insert(s.pos.end(), {float(p.x), float(p.y), float(z)});
  s.nrm.insert(s.nrm.end(), {float(n.x), float(n.y), float(n.z)});
}

void pushTriangle(TriangleSoup& s, V2 a, double za, V2 b, double zb, V2 c, double zc, const V3& n) {
  pushCorner(s, a, za, n);
  pushCorner(s, b, zb, n);
  pushCorner(s, c, zc, n);
}

}  // namespace

std::vector<V2> profile(const Curve& c) {
  if (!isClosed(c)) return {};
  std::vector<V2> p;
  // A repeated point would make a zero-length edge and a corner of zero area, which earClip cannot
  // take as an ear.
  for (const V2& q : pts2(c, 72))
    if (p.empty() || !(q == p.back())) p.push_back(q);
  while (p.size() > 1 && p.back() == p.front()) p.pop_back();
  // A negative signed area means the samples run clockwise.
  if (area(p) < 0) std::reverse(p.begin(), p.end());
  return p;
}

// Each round cuts off one convex corner that holds no other remaining point, so n corners give n -
// 2 triangles. The unit square 0,1,2,3 yields {3,0,1} first and then the rest, {1,2,3}.
std::vector<std::array<int, 3>> earClip(std::span<const V2> polygon) {
  std::vector<std::array<int, 3>> tris;
  if (polygon.size() < 3) return tris;
  std::vector<int> idx(polygon.size());
  for (size_t i = 0; i < idx.size(); ++i) idx[i] = int(i);
  for (int round = 0; idx.size() > 3 && round < 10000; ++round) {
    size_t n = idx.size();
    bool found = false;
    for (size_t i = 0; i < n && !found; ++i) {
      int ia = idx[(i + n - 1) % n], ib = idx[i], ic = idx[(i + 1) % n];
      V2 a = polygon[size_t(ia)], b = polygon[size_t(ib)], c = polygon[size_t(ic)];
      // Reflex and straight corners are skipped; the negated comparison rejects NaN coordinates
      // too.
      if (!(cross(a, b, c) > 1e-14)) continue;
      bool empty = true;
      for (int j : idx)
        if (j != ia && j != ib && j != ic && inTriangle(polygon[size_t(j)], a, b, c)) {
          empty = false;
          break;
        }
      if (!empty) continue;
      tris.push_back({ia, ib, ic});
      idx.erase(idx.begin() + long(i));
      found = true;
    }
    if (!found) return tris;
  }
  if (idx.size() == 3) tris.push_back({idx[0], idx[1], idx[2]});
  return tris;
}

TriangleSoup extrudeMesh(std::span<const V2> polygon, double h) {
  TriangleSoup s;
  auto tris = earClip(polygon);
  size_t n = polygon.size();
  // Nine floats per triangle: two cap triangles for each ear and two wall triangles for each edge.
  s.pos.reserve((tris.size() * 2 + n * 2) * 9);
  s.nrm.reserve(s.pos.capacity());
  for (const auto& t : tris) {
    V2 a = polygon[size_t(t[0])], b = polygon[size_t(t[1])], c = polygon[size_t(t[2])];
    pushTriangle(s, a, h, b, h, c, h, {0, 0, 1});
    // b and c are swapped so that the winding agrees with the downward normal.
    pushTriangle(s, a, 0, c, 0, b, 0, {0, 0, -1});
  }
  for (size_t i = 0; i < n && n >= 2; ++i) {
    V2 a = polygon[i], b = polygon[(i + 1) % n];
    double dx = b.x - a.x, dy = b.y - a.y, len = std::hypot(dx, dy);
    if (!(len > 0)) continue;
    // The edge direction turned clockwise points outward: (0,0) to (2,0) gives (0,-1,0), with the
    // interior on the +Y side.
    V3 nrm{dy / len, -dx / len, 0};
    pushTriangle(s, a, 0, b, 0, b, h, nrm);
    pushTriangle(s, a, 0, b, h, a, h, nrm);
  }
  updateBounds(s);
  return s;
}

std::shared_ptr<const TriangleSoup> extrusionMesh(const SceneObject& o) {
  V2 first = o.prof.empty() ? V2{} : o.prof.front();
  std::array<double, 4> key{o.h, double(o.prof.size()), first.x, first.y};
  auto& cache = o.meshCache;
  if (!cache.soup || cache.key != key) {
    // A new mesh replaces the pointer instead of being written in place, so a caller still holding
    // the previous one keeps it intact.
    cache.soup = std::make_shared<const TriangleSoup>(extrudeMesh(o.prof, o.h));
    cache.key = key;
  }
  return cache.soup;
}

std::optional<SceneObject> extrude(const SceneObject& curveObject, double h, bool sheet, int id) {
  if (curveObject.type != "curve" || !curveObject.curve || !isClosed(*curveObject.curve) || !std::isfinite(h))
    return std::nullopt;
  SceneObject o = newSceneObject("extrude", id);
  o.name = std::string(sheet ? "surface" : "extrude") + "_" + std::to_string(id);
  o.xyz = curveObject.xyz;
  o.rpy = curveObject.rpy;
  o.prof = profile(*curveObject.curve);
  o.h = std::max(h, MIN_H);
  o.sheet = sheet;
  o.sharp = isSharp(curveObject.curve->kind);
  o.isStatic = true;
  o.fixture = true;
  o.color = sheet ? std::array<double, 3>{0.78, 0.82, 0.9} : std::array<double, 3>{0.86, 0.87, 0.86};
  // Comes last because localBox is given the object with its outline and height already set.
  o.size = localBox(o).half * 2;
  return o;
}

}  // namespace vantor::Model
