/*
 * Approximates links by spheres, builds triangle meshes for primitives and estimates missing
 * inertia. Primitives get a row of spheres along one axis, while meshes are sampled and grouped
 * into cubic cells with one sphere for each occupied cell. computeSpheres picks the geometry for a
 * link and fills rb.spheres, and estimateInertials reads that map, so it has to run afterwards.
 * MeshSpheres remembers the mesh results by scale.
 */
#include "engine/robot/robot_spheres.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <utility>

#include "engine/robot/robot_instance.h"

namespace vantor {

namespace {

// Spheres along one axis of a primitive: k centres at −len/2 + len·(i + ½)/k on that axis.
void spheresAlong(int axis, double len, int k, double r, const M4& local, std::vector<Sphere>& out) {
  // A length of 0.4 with four spheres puts the centres at -0.15, -0.05, 0.05 and 0.15, the middles
  // of four equal slices.
  for (int i = 0; i < k; ++i) {
    V3 c;
    c[axis] = -len / 2 + len * (i + 0.5) / k;
    out.push_back({M4::transformPoint(local, c), r});
  }
}

// Length 0.3 over width 0.05 gives 6 spheres, and length 1 would give 20 but is held to 8. The
// 0.001 floor avoids dividing by zero for a flat shape.
int sphereCount(double longest, double across) {
  return static_cast<int>(std::min(8.0, std::max(1.0, std::round(longest / std::max(across, 0.001)))));
}

// Reused across the rounds of one sphereSet call.
struct CellScratch {
  std::vector<uint32_t> cellOf;  // by sample
  std::vector<V3> sum;           // by cell
  std::vector<uint32_t> count;
  std::vector<double> r2;
};

// One sphere per occupied cubic cell of the samples, each around the mean of its samples; the cells
// are visited x-major so the order does not depend on the samples' order.
std::vector<Sphere> cellSpheres(const std::vector<V3>& samples, const V3& lo, const V3& hi, double cell,
                                CellScratch& s) {
  // Offsets from lo are never negative, so truncation is the floor; the same expression for hi
  // keeps every sample's index below dims.
  const double inv = 1.0 / cell;
  size_t dims[3];
  // The extra cell holds the far edge: a span of 0.1 with cells of 0.04 is 2.5 cells, truncated to
  // 2, plus 1 makes 3.
  for (int k = 0; k < 3; ++k) dims[k] = static_cast<size_t>((hi[k] - lo[k]) * inv) + 1;
  const size_t cells = dims[0] * dims[1] * dims[2];
  s.sum.assign(cells, V3{});
  s.count.assign(cells, 0);
  s.r2.assign(cells, 0.0);
  s.cellOf.resize(samples.size());
  for (size_t i = 0; i < samples.size(); ++i) {
    const V3& p = samples[i];
    auto idx = [&](int k) { return static_cast<size_t>((p[k] - lo[k]) * inv); };
    size_t c = (idx(0) * dims[1] + idx(1)) * dims[2] + idx(2);
    s.cellOf[i] = static_cast<uint32_t>(c);
    s.sum[c] = s.sum[c] + p;
    ++s.count[c];
  }
  for (size_t c = 0; c < cells; ++c)
    if (s.count[c]) s.sum[c] = s.sum[c] * (1.0 / s.count[c]);  // now the centre
  // A second pass is needed because distances can only be measured once the means are final.
  for (size_t i = 0; i < samples.size(); ++i) {
    uint32_t c = s.cellOf[i];
    V3 d = samples[i] - s.sum[c];
    s.r2[c] = std::max(s.r2[c], V3::dot(d, d));
  }
  std::vector<Sphere> out;
  for (size_t c = 0; c < cells; ++c)
    if (s.count[c]) out.push_back({s.sum[c], std::max(0.25 * cell, std::sqrt(s.r2[c]))});
  return out;
}

// Keeps the corner order, which decides the side the normal points to, and narrows the coordinates
// to float.
void addTriangle(TriangleSoup& s, const V3& a, const V3& b, const V3& c) {
  for (const V3* p : {&a, &b, &c})
    for (int k = 0; k < 3; ++k) s.pos.push_back(static_cast<float>((*p)[k]));
}

}  // namespace

// The transform moves the centres but not the radii, so local must be a plain pose without scale.
std::vector<Sphere> primSpheres(const Geometry& geom, const M4& local) {
  std::vector<Sphere> out;
  switch (geom.type) {
    case GeometryType::sphere:
      out.push_back({M4::transformPoint(local, {}), geom.radius});
      break;
    case GeometryType::box: {
      const V3& s = geom.size;
      // The longest side carries the row; on a tie x wins over y, and y over z.
      int axis = s.x >= s.y && s.x >= s.z ? 0 : s.y >= s.z ? 1 : 2;
      double a = s[(axis + 1) % 3], b = s[(axis + 2) % 3];
      int k = sphereCount(s[axis], std::min(a, b));
      // A box of 0.4 by 0.1 by 0.1 gets 4 spheres of radius 0.0707, half the diagonal of its
      // cross-section. The second term keeps neighbours touching when the count has been capped.
      double r = std::max(0.5 * std::hypot(a, b), s[axis] / (2.0 * k));
      spheresAlong(axis, s[axis], k, r, local, out);
      break;
    }
    case GeometryType::cylinder: {
      int k = sphereCount(geom.length, geom.radius);
      // The radius reaches the rim of a slice, so the row encloses the whole cylinder: radius 0.05
      // and length 0.3 give 6 spheres of about 0.056.
      spheresAlong(2, geom.length, k, std::hypot(geom.radius, geom.length / (2.0 * k)), local, out);
      break;
    }
    case GeometryType::mesh:
      break;
  }
  return out;
}

// Starts with a cell size guessed from the extent and enlarges it until the number of spheres is
// acceptable. Input with no complete or no finite vertex gives an empty set.
std::vector<Sphere> sphereSet(std::span<const float> positions, const V3& scale, int target) {
  const size_t count = positions.size() / 3;
  if (count == 0) return {};
  target = std::max(target, 1);
  // Integer division: 18000 vertices give a step of 3, and a mesh with fewer than 12000 keeps them
  // all.
  const size_t step = std::max<size_t>(1, count / kSphereSamples);
  std::vector<V3> samples;
  samples.reserve(count / step + 1);
  V3 lo{INFINITY, INFINITY, INFINITY}, hi{-INFINITY, -INFINITY, -INFINITY};
  for (size_t i = 0; i < count; i += step) {
    V3 p{positions[3 * i] * scale.x, positions[3 * i + 1] * scale.y, positions[3 * i + 2] * scale.z};
    // One non-finite sample would make the box, and with it every cell index, meaningless.
    if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z)) continue;
    samples.push_back(p);
    for (int k = 0; k < 3; ++k) {
      lo[k] = std::min(lo[k], p[k]);
      hi[k] = std::max(hi[k], p[k]);
    }
  }
  if (samples.empty()) return {};
  double ext = std::max({hi.x - lo.x, hi.y - lo.y, hi.z - lo.z});
  // Coinciding samples have no extent, and a nominal one keeps the cell size positive.
  if (!(ext > 0)) ext = 0.01;
  // An extent of 0.48 and a target of 40 give cells of 0.48 / 24 = 0.02. The ext / 40 term limits
  // the grid to 41 cells along an axis however high the target is.
  double cell = std::max({ext / (0.6 * target), ext / 40, 0.001});
  CellScratch scratch;
  std::vector<Sphere> out;
  for (int round = 0; round < 12; ++round) {
    out = cellSpheres(samples, lo, hi, cell, scratch);
    // For a target of 40, up to 160 spheres are accepted; beyond that cells of 0.02 grow to 0.026
    // and the samples are grouped again.
    if (out.size() <= static_cast<size_t>(4 * target)) break;
    cell *= 1.3;
  }
  return out;
}

// Scales are matched exactly. The returned reference lasts until a set for a new scale is added,
// since the vector may then move its elements.
const std::vector<Sphere>& MeshSpheres::at(const TriangleSoup& mesh, const V3& scale) {
  for (const auto& [s, set] : byScale_)
    if (s == scale) return set;
  return byScale_.emplace_back(scale, sphereSet(mesh.pos, scale, kMeshSphereTarget)).second;
}

void MeshSpheres::put(const V3& scale, std::vector<Sphere> spheres) {
  for (auto& [s, set] : byScale_)
    if (s == scale) {
      set = std::move(spheres);
      return;
    }
  byScale_.emplace_back(scale, std::move(spheres));
}

TriangleSoup primMesh(const Geometry& geom) {
  TriangleSoup s;
  constexpr double pi = std::numbers::pi;
  if (geom.type == GeometryType::box) {
    V3 h = geom.size * 0.5;
    // The bits of the index choose the signs of x, y and z: corner 5, binary 101, is (+x, -y, +z).
    auto corner = [&](int i) { return V3{i & 1 ? h.x : -h.x, i & 2 ? h.y : -h.y, i & 4 ? h.z : -h.z}; };
    // Each face as a quad of corner indices, counter-clockwise seen from outside.
    static constexpr int faces[6][4] = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4}, {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}};
    for (const auto& f : faces) {
      addTriangle(s, corner(f[0]), corner(f[1]), corner(f[2]));
      addTriangle(s, corner(f[0]), corner(f[2]), corner(f[3]));
    }
  } else if (geom.type == GeometryType::cylinder) {
    // Each side adds two wall triangles and one for each cap, 96 in all.
    constexpr int sides = 24;
    double r = geom.radius, z = geom.length / 2;
    for (int i = 0; i < sides; ++i) {
      double a0 = 2 * pi * i / sides, a1 = 2 * pi * (i + 1) / sides;
      V3 b0{r * std::cos(a0), r * std::sin(a0), -z}, b1{r * std::cos(a1), r * std::sin(a1), -z};
      V3 t0{b0.x, b0.y, z}, t1{b1.x, b1.y, z};
      addTriangle(s, b0, b1, t1);
      addTriangle(s, b0, t1, t0);
      addTriangle(s, {0, 0, z}, t0, t1);
      addTriangle(s, {0, 0, -z}, b1, b0);
    }
  } else if (geom.type == GeometryType::sphere) {
    constexpr int rings = 12, segments = 16;
    auto at = [&](int ring, int seg) {
      double th = pi * ring / rings, ph = 2 * pi * seg / segments;
      return V3{geom.radius * std::sin(th) * std::cos(ph), geom.radius * std::sin(th) * std::sin(ph),
                geom.radius * std::cos(th)};
    };
    for (int i = 0; i < rings; ++i)
      for (int j = 0; j < segments; ++j) {
        // At either pole a quad collapses to one triangle, so the degenerate half is skipped in
        // the first and last ring.
        if (i > 0) addTriangle(s, at(i, j), at(i + 1, j), at(i, j + 1));
        if (i < rings - 1) addTriangle(s, at(i, j + 1), at(i + 1, j), at(i + 1, j + 1));
      }
  }
  s.nrm = flatNormals(s.pos);
  // One uncoloured group spans all vertices; a box has 12 triangles, hence 36.
  if (!s.pos.empty()) s.groups.push_back({0, static_cast<uint32_t>(s.pos.size() / 3), std::nullopt});
  updateBounds(s);
  return s;
}

// Starts from an empty map, so links that were removed or have no usable geometry end up without
// an entry.
void computeSpheres(RobotInstance& rb) {
  rb.spheres.clear();
  for (const auto& [linkName, link] : rb.model->links) {
    if (rb.removed.count(linkName)) continue;
    std::vector<Sphere> out;
    // A single mesh among the collisions rules them all out, and the link falls back to its drawn
    // visuals.
    bool primitiveCollisions =
        !link.collisions.empty() && std::none_of(link.collisions.begin(), link.collisions.end(), [](const Collision& c) {
          return c.geom.type == GeometryType::mesh;
        });
    auto append = [&](std::vector<Sphere> more) { out.insert(out.end(), more.begin(), more.end()); };
    if (primitiveCollisions) {
      for (const Collision& c : link.collisions) append(primSpheres(c.geom, poseMat(c.origin)));
    } else if (auto it = rb.visuals.find(linkName); it != rb.visuals.end()) {
      for (const VisualEntry& v : it->second) {
        if (!v.mesh) {
          append(primSpheres(v.geom, v.base));
          continue;
        }
        // This has to be a copy: the centres are moved into the link frame next, and the cached
        // set must stay in the mesh's frame. The scale is already in the set, so base alone places
        // it.
        std::vector<Sphere> set = v.meshSpheres ? v.meshSpheres->at(*v.mesh, v.scale)
                                                : sphereSet(v.mesh->pos, v.scale, kMeshSphereTarget);
        for (Sphere& s : set) s.c = M4::transformPoint(v.base, s.c);
        append(std::move(set));
      }
    }
    if (!out.empty()) rb.spheres[linkName] = std::move(out);
  }
}

void estimateInertials(RobotInstance& rb) {
  int count = 0;
  for (auto& [linkName, link] : rb.model->links) {
    // Earlier estimates are computed again, so they follow changed spheres, whereas a positive
    // mass from the model or an edit is kept.
    if (link.inertial && link.inertial->mass > 0 && !link.inertial->estimated) continue;
    auto it = rb.spheres.find(linkName);
    if (it == rb.spheres.end() || it->second.empty()) continue;
    V3 lo{INFINITY, INFINITY, INFINITY}, hi{-INFINITY, -INFINITY, -INFINITY};
    for (const Sphere& s : it->second)
      for (int k = 0; k < 3; ++k) {
        // Spheres overshoot the shape, so 0.7 of the radius is used. One sphere of radius 0.1
        // gives a box with sides of 0.14.
        lo[k] = std::min(lo[k], s.c[k] - 0.7 * s.r);
        hi[k] = std::max(hi[k], s.c[k] + 0.7 * s.r);
      }
    V3 d;
    for (int k = 0; k < 3; ++k) d[k] = std::max(hi[k] - lo[k], 0.005);
    // That box has a volume of 0.002744, and times 360 this makes 0.98784 kg, rounded below to
    // 0.9878.
    double m = clamp(d.x * d.y * d.z * 1200 * 0.3, 0.01, 30);
    m = std::round(m * 1e4) / 1e4;
    Inertial in;
    in.origin.xyz = (lo + hi) * 0.5;
    in.mass = m;
    // The moments of a solid box about its centre, which is where the origin was put; the products
    // of inertia are zero.
    in.inertia = {m * (d.y * d.y + d.z * d.z) / 12, 0, 0, m * (d.x * d.x + d.z * d.z) / 12, 0,
                  m * (d.x * d.x + d.y * d.y) / 12};
    in.estimated = true;
    link.inertial = in;
    ++count;
  }
  rb.estimatedInertia = count > 0 ? std::optional<int>(count) : std::nullopt;
}

}  // namespace vantor
