/*
 * Computes distances, volumes and solids directly from triangle corners, by brute force and
 * without any search structure. Soups and revolved profiles both become lists of Tri, which
 * meshDist and enclosedVolume then walk in full.
 */
#include "support/scene_geometry.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

namespace vantor::test {

double pointTriangleDist(const V3& p, const Tri& t) {
  // Ericson, Real-Time Collision Detection, 5.1.5.
  const V3 &a = t[0], &b = t[1], &c = t[2];
  V3 ab = b - a, ac = c - a, ap = p - a;
  double d1 = V3::dot(ab, ap), d2 = V3::dot(ac, ap);
  if (d1 <= 0 && d2 <= 0) return V3::dist(p, a);
  V3 bp = p - b;
  double d3 = V3::dot(ab, bp), d4 = V3::dot(ac, bp);
  if (d3 >= 0 && d4 <= d3) return V3::dist(p, b);
  // vc, vb and va are the unnormalised barycentric weights of c, b and a; one that is not positive
  // puts p beyond the opposite edge.
  double vc = d1 * d4 - d3 * d2;
  if (vc <= 0 && d1 >= 0 && d3 <= 0) return V3::dist(p, a + ab * (d1 / (d1 - d3)));
  V3 cp = p - c;
  double d5 = V3::dot(ab, cp), d6 = V3::dot(ac, cp);
  if (d6 >= 0 && d5 <= d6) return V3::dist(p, c);
  double vb = d5 * d2 - d1 * d6;
  if (vb <= 0 && d2 >= 0 && d6 <= 0) return V3::dist(p, a + ac * (d2 / (d2 - d6)));
  double va = d3 * d6 - d5 * d4;
  if (va <= 0 && (d4 - d3) >= 0 && (d5 - d6) >= 0)
    return V3::dist(p, b + (c - b) * ((d4 - d3) / ((d4 - d3) + (d5 - d6))));
  // For corners (0,0,0), (1,0,0), (0,1,0) and p = (0.25, 0.25, 2) the weights va, vb, vc are 0.5,
  // 0.25, 0.25, so the distance is 2.
  double denom = 1 / (va + vb + vc);
  return V3::dist(p, a + ab * (vb * denom) + ac * (vc * denom));
}

double meshDist(const V3& p, const std::vector<Tri>& tris) {
  // An empty mesh gives infinity.
  double best = std::numeric_limits<double>::infinity();
  for (const Tri& t : tris) best = std::min(best, pointTriangleDist(p, t));
  return best;
}

std::vector<Tri> soupTriangles(const TriangleSoup& s) {
  std::vector<Tri> out;
  // An incomplete triangle at the end is dropped: 20 values give two triangles.
  for (size_t i = 0; i + 9 <= s.pos.size(); i += 9)
    out.push_back({V3{s.pos[i], s.pos[i + 1], s.pos[i + 2]}, V3{s.pos[i + 3], s.pos[i + 4], s.pos[i + 5]},
                   V3{s.pos[i + 6], s.pos[i + 7], s.pos[i + 8]}});
  return out;
}

double enclosedVolume(const std::vector<Tri>& tris) {
  double v = 0;
  // Signed tetrahedra to the origin; in a closed mesh the parts outside cancel, wherever the
  // origin lies.
  for (const Tri& t : tris) v += V3::dot(t[0], V3::cross(t[1], t[2])) / 6;
  return v;
}

std::vector<Tri> revolve(const std::vector<std::array<double, 2>>& profile, int n) {
  std::vector<Tri> out;
  auto at = [&](size_t k, int i) {
    double a = 2 * std::numbers::pi * i / n;
    return V3{profile[k][0] * std::cos(a), profile[k][0] * std::sin(a), profile[k][1]};
  };
  for (size_t k = 0; k + 1 < profile.size(); ++k)
    for (int i = 0; i < n; ++i) {
      V3 a = at(k, i), b = at(k, i + 1), c = at(k + 1, i + 1), d = at(k + 1, i);
      // This order faces outward when the profile rises in z.
      out.push_back({a, b, c});
      out.push_back({a, c, d});
    }
  return out;
}

}  // namespace vantor::test
