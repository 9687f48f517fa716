/*
 * Estimates a tool's working point and direction from its mesh alone. The vertex farthest from the
 * mesh origin is taken as the tip, a line is fitted to the triangles around it, and up to five
 * rounds narrow those to the straight end piece. The pose then sits on the fitted axis, level with
 * the farthest corner of the remaining triangles, with z pointing outwards. Distances used for
 * selection are fractions of the tip's distance, so the result does not depend on the mesh's
 * scale.
 */
#include "engine/scene/tcp_guess.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numeric>
#include <vector>

namespace vantor {
namespace {

struct Tri {
  std::array<V3, 3> v;
  V3 g;      // centroid
  double A;  // area
};

struct Fit {
  V3 c, v;
};

V3 corner(const TriangleSoup& m, size_t t, int k) {
  // Nine floats per triangle: three corners of three coordinates.
  const float* p = &m.pos[t * 9 + k * 3];
  return {p[0], p[1], p[2]};
}

// Area-weighted mean and dominant direction of the set, by the triangles' exact second moments.
Fit fit(const std::vector<Tri>& tris, const std::vector<int>& set, V3 start) {
  double W = 0;
  V3 c;
  for (int i : set) {
    W += tris[i].A;
    c = c + tris[i].g * tris[i].A;
  }
  if (W <= 0) return {c, start};
  c = c * (1 / W);
  double S[3][3] = {};
  auto add = [&](const V3& p, double w) {
    const V3 d = p - c;
    for (int a = 0; a < 3; ++a)
      for (int b = 0; b < 3; ++b) S[a][b] += w * d[a] * d[b];
  };
  for (int i : set) {
    const Tri& t = tris[i];
    // A triangle's second moment equals that of four weighted points: A / 12 at each corner and 9A
    // / 12 at the centroid, which add up to A.
    for (const V3& p : t.v) add(p, t.A / 12);
    add(t.g, 9 * t.A / 12);
  }
  V3 v = start;
  // Power iteration: repeated multiplication by S turns v towards the direction of greatest
  // spread. A vanishing product stops it with the last usable direction.
  for (int round = 0; round < 100; ++round) {
    V3 n{S[0][0] * v.x + S[0][1] * v.y + S[0][2] * v.z, S[1][0] * v.x + S[1][1] * v.y + S[1][2] * v.z,
         S[2][0] * v.x + S[2][1] * v.y + S[2][2] * v.z};
    const double l = V3::len(n);
    if (l < 1e-24) break;
    v = n * (1 / l);
  }
  return {c, v};
}

void snapToPlane(V3& z) {
  // Removes small fitting errors: a direction less than 3 degrees out of the XZ or YZ plane is
  // laid into it.
  const double s3 = std::sin(rad(3));
  if (std::abs(z.y) < s3 && std::hypot(z.x, z.z) > 0.5)
    z = V3::normalize({z.x, 0, z.z});
  else if (std::abs(z.x) < s3 && std::hypot(z.y, z.z) > 0.5)
    z = V3::normalize({0, z.y, z.z});
}

}  // namespace

Pose guessTcp(const TriangleSoup& mesh) {
  const size_t n = mesh.triangles();
  std::vector<Tri> tris;
  tris.reserve(n);
  V3 tip;
  double far = -1;
  for (size_t t = 0; t < n; ++t) {
    Tri tri{{corner(mesh, t, 0), corner(mesh, t, 1), corner(mesh, t, 2)}, {}, 0};
    for (const V3& p : tri.v)
      if (double d = V3::len(p); d > far) far = d, tip = p;
    tri.A = 0.5 * V3::len(V3::cross(tri.v[1] - tri.v[0], tri.v[2] - tri.v[0]));
    // Written as a negation so that a NaN area is dropped too. The tip search above has already
    // seen these corners.
    if (!(tri.A > 0)) continue;
    tri.g = (tri.v[0] + tri.v[1] + tri.v[2]) * (1.0 / 3);
    tris.push_back(tri);
  }
  if (tris.empty()) return {far < 0 ? V3{} : tip, {}};

  // The triangles near the tip, widened until there are enough to fit.
  std::vector<int> set;
  // For a tip 0.3 m from the origin these are 45, 75 and 120 mm. The last set is used even if it
  // holds fewer than 8 triangles.
  for (double within : {0.15, 0.25, 0.4}) {
    set.clear();
    for (size_t i = 0; i < tris.size(); ++i)
      for (const V3& p : tris[i].v)
        if (V3::dist(p, tip) <= within * far) {
          set.push_back(static_cast<int>(i));
          break;
        }
    if (set.size() >= 8) break;
  }
  const V3 toTip = far > 0 ? V3::normalize(tip) : V3{0, 0, 1};
  Fit f = fit(tris, set, toTip);
  V3 z = f.v;
  // A fitted line has no sign of its own; this makes z point from the centre towards the tip.
  if (V3::dot(z, tip - f.c) < 0) z = -z;

  // Captures f and z by reference, so these helpers measure against the updated axis in every
  // round below.
  auto along = [&](const V3& p) { return V3::dot(p - f.c, z); };
  auto fromAxis = [&](const V3& p) { return V3::len((p - f.c) - z * along(p)); };
  auto largestS = [&](const std::vector<int>& s) {
    double m = -INFINITY;
    for (int i : s)
      for (const V3& p : tris[i].v) m = std::max(m, along(p));
    return m;
  };

  // Narrow down to the straight end tube: near the end, near the axis, then near its median radius.
  std::vector<int> tube, kept;
  std::vector<std::pair<double, double>> radii;  // radius, area
  for (int round = 0; round < 5; ++round) {
    const double sMax = largestS(set);
    tube.clear();
    for (size_t i = 0; i < tris.size(); ++i)
      if (along(tris[i].g) >= sMax - 0.2 * far && fromAxis(tris[i].g) <= 0.12 * far) tube.push_back(static_cast<int>(i));
    // Too few triangles to fit: the axis and set of the previous round stand.
    if (tube.size() < 4) break;
    radii.clear();
    double total = 0;
    for (int i : tube) {
      radii.push_back({fromAxis(tris[i].g), tris[i].A});
      total += tris[i].A;
    }
    std::sort(radii.begin(), radii.end());
    // The median is weighted by area, so many tiny triangles do not outvote a large face. Radii
    // 10, 11 and 30 mm with areas 1, 6 and 3 reach half the total at 11 mm; the limit of 14.3 mm
    // then drops the 30 mm one.
    double acc = 0, rmed = radii.back().first;
    for (const auto& [r, a] : radii)
      if ((acc += a) >= total / 2) {
        rmed = r;
        break;
      }
    kept.clear();
    for (int i : tube)
      if (fromAxis(tris[i].g) <= 1.3 * rmed) kept.push_back(i);
    if (kept.size() < 4) break;
    Fit g = fit(tris, kept, z);
    f.c = g.c;
    // The refit may come out reversed; keeping the previous sense matters because largestS looks
    // for the end along +z.
    z = V3::dot(g.v, z) < 0 ? -g.v : g.v;
    set = kept;
  }
  // Done before the point is computed, so that the point lies on the final axis.
  snapToPlane(z);

  const V3 p = f.c + z * largestS(set);
  // The reference must not be nearly parallel to z, or removing its z part would leave almost
  // nothing. For z = (1, 0, 0) this gives X = (0, 0, -1) and Y = (0, 1, 0).
  V3 X = std::abs(z.x) >= 0.9 ? V3{0, 0, -1} : V3{1, 0, 0};
  X = V3::normalize(X - z * V3::dot(X, z));
  const V3 Y = V3::cross(z, X);
  M4 R;
  // The axes fill the matrix column by column, four entries apart.
  R[0] = X.x, R[1] = X.y, R[2] = X.z;
  R[4] = Y.x, R[5] = Y.y, R[6] = Y.z;
  R[8] = z.x, R[9] = z.y, R[10] = z.z;
  return {p, matToRpy(R)};
}

}  // namespace vantor
