/*
 * Generates triangle meshes for the basic solids, centred on their own origin. Each shape function
 * feeds corners to a Builder, whose done step adds normals, one group and the bounds. Corners run
 * counter-clockwise seen from outside, and the flat normals are derived from the positions, so a
 * new face must keep that order. objectSoup maps an object's type and size to one of these shapes,
 * or to the mesh its extrusion or component kind supplies.
 */
#include "engine/scene/solid_mesh.h"

#include <cmath>
#include <numbers>

#include "engine/scene/extrude.h"
#include "engine/scene/lib_kinds.h"

namespace vantor {
namespace {

class Builder {
public:
  void tri(const V3& a, const V3& b, const V3& c) {
    for (const V3* p : {&a, &b, &c})
      for (int k = 0; k < 3; ++k) soup_.pos.push_back(static_cast<float>((*p)[k]));
  }
  // The corners must follow the outline in order, since the split runs along the diagonal from a
  // to c.
  void quad(const V3& a, const V3& b, const V3& c, const V3& d) {
    tri(a, b, c);
    tri(a, c, d);
  }
  // Call once, after the last triangle: the normals, vertex count and bounds all derive from the
  // finished positions, and the soup is then moved out of the builder.
  TriangleSoup done() {
    soup_.nrm = flatNormals(soup_.pos);
    soup_.groups = {{0, static_cast<uint32_t>(soup_.pos.size() / 3), std::nullopt}};
    updateBounds(soup_);
    return std::move(soup_);
  }

private:
  TriangleSoup soup_;
};

V3 ring(double r, double a, double z) { return {r * std::cos(a), r * std::sin(a), z}; }

}  // namespace

TriangleSoup boxSoup(const V3& s) {
  Builder b;
  const V3 h = s * 0.5;
  // The bits of i pick the sign on x, y and z, so P(3) is +x, +y, -z.
  auto P = [&](int i) { return V3{i & 1 ? h.x : -h.x, i & 2 ? h.y : -h.y, i & 4 ? h.z : -h.z}; };
  b.quad(P(0), P(2), P(3), P(1));  // -z
  b.quad(P(4), P(5), P(7), P(6));  // +z
  b.quad(P(0), P(1), P(5), P(4));  // -y
  b.quad(P(2), P(6), P(7), P(3));  // +y
  b.quad(P(0), P(4), P(6), P(2));  // -x
  b.quad(P(1), P(3), P(7), P(5));  // +x
  return b.done();
}

TriangleSoup cylinderSoup(double r, double len, int sides) {
  Builder b;
  // The corners lie on the true circle and the flat sides just within it: with 32 sides the middle
  // of a side is about 0.5 % of r short.
  const double h = len / 2, step = 2 * std::numbers::pi / sides;
  for (int i = 0; i < sides; ++i) {
    const double a0 = i * step, a1 = (i + 1) * step;
    b.quad(ring(r, a0, -h), ring(r, a1, -h), ring(r, a1, h), ring(r, a0, h));
    b.tri({0, 0, h}, ring(r, a0, h), ring(r, a1, h));
    // The rim corners are swapped compared with the top cap, so that this cap faces down.
    b.tri({0, 0, -h}, ring(r, a1, -h), ring(r, a0, -h));
  }
  return b.done();
}

TriangleSoup coneSoup(double r, double height, int sides) {
  Builder b;
  const double h = height / 2, step = 2 * std::numbers::pi / sides;
  for (int i = 0; i < sides; ++i) {
    const double a0 = i * step, a1 = (i + 1) * step;
    b.tri(ring(r, a0, -h), ring(r, a1, -h), {0, 0, h});
    b.tri({0, 0, -h}, ring(r, a1, -h), ring(r, a0, -h));
  }
  return b.done();
}

TriangleSoup sphereSoup(double r, int segments, int rings) {
  Builder b;
  auto P = [&](int i, int j) {
    const double th = std::numbers::pi * j / rings, ph = 2 * std::numbers::pi * i / segments;
    return V3{r * std::sin(th) * std::cos(ph), r * std::sin(th) * std::sin(ph), r * std::cos(th)};
  };
  for (int j = 0; j < rings; ++j)
    for (int i = 0; i < segments; ++i) {
      // At each pole a whole row of points coincides, so one triangle of every cell there would
      // have no area. Skipping those leaves 2 * segments * (rings - 1) triangles, 624 with the
      // defaults.
      if (j > 0) b.tri(P(i, j), P(i + 1, j + 1), P(i + 1, j));
      if (j < rings - 1) b.tri(P(i, j), P(i, j + 1), P(i + 1, j + 1));
    }
  return b.done();
}

TriangleSoup objectSoup(const SceneObject& o) {
  if (o.type == "box") return boxSoup(o.size);
  if (o.type == "cylinder") return cylinderSoup(o.size.x / 2, o.size.z);
  if (o.type == "cone") return coneSoup(o.size.x / 2, o.size.z);
  if (o.type == "sphere") return sphereSoup(o.size.x / 2);
  if (o.type == "extrude")
    if (auto m = Model::extrusionMesh(o)) return *m;
  // Also reached by an extrusion that gave no mesh above.
  if (const ComponentKind* kind = libKind(o.type))
    if (auto m = kind->frameMesh(o)) return *m;
  return {};
}

}  // namespace vantor
