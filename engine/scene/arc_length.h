#pragma once
// Resampling a polyline by arc length, for 2D curve points and for 3D outlines on a surface alike.
#include <algorithm>
#include <span>
#include <vector>

namespace vantor::detail {

// n points evenly spaced by arc length (see Model::resample); dist(a, b) and lerp(a, b, t) give
// the point type's distance and interpolation.
template <class P, class Dist, class Lerp>
std::vector<P> resampleByLength(std::span<const P> points, bool closed, int n, Dist dist, Lerp lerp) {
  if (points.empty() || n <= 0) return {};
  size_t count = points.size();
  size_t edges = closed ? count : count - 1;
  std::vector<double> cum(edges + 1, 0.0);
  for (size_t i = 0; i < edges; ++i) cum[i + 1] = cum[i] + dist(points[i], points[(i + 1) % count]);
  double total = cum[edges];
  if (!(total > 0)) return std::vector<P>(size_t(n), points[0]);
  std::vector<P> out;
  out.reserve(size_t(n));
  double step = closed ? total / n : (n > 1 ? total / (n - 1) : 0);
  size_t e = 0;
  for (int i = 0; i < n; ++i) {
    double s = std::min(step * i, total);
    while (e + 1 < edges && cum[e + 1] < s) ++e;
    double len = cum[e + 1] - cum[e];
    out.push_back(lerp(points[e], points[(e + 1) % count], len > 0 ? (s - cum[e]) / len : 0.0));
  }
  if (!closed && n > 1) out.back() = points[count - 1];
  return out;
}

}  // namespace vantor::detail
