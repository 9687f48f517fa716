/*
 * Turns curve records into lists of 2D points and measures such lists. pts2 is the way in: it
 * drops bad points, then picks by kind between exact corners, the shared ellipse sampler and the
 * Catmull-Rom spline. Circles, polygons and arcs all go through the ellipse sampler with equal
 * radii. Resampling and area take any point list, and nothing here keeps state between calls.
 */
#include "engine/scene/curves.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/scene/arc_length.h"

namespace vantor::Model {
namespace {

constexpr double TAU = 2 * std::numbers::pi;

double finiteOr0(double v) { return std::isfinite(v) ? v : 0; }

// Later points move up when one is dropped, so an arc with one bad point has two left and
// arcPoints returns those as they are.
std::vector<V2> finitePoints(std::span<const V2> pts) {
  std::vector<V2> out;
  out.reserve(pts.size());
  for (const V2& p : pts)
    if (std::isfinite(p.x) && std::isfinite(p.y)) out.push_back(p);
  return out;
}

// Segments for a sweep: max(8, round(dense · |sweep| / 2π)); sweeps stay within one turn.
int segmentsFor(double sweep, int dense) {
  // A quarter turn at dense 96 gives 24 segments; a sweep of 0.1 rad would round to 2 and is
  // raised to 8.
  return std::max(8, int(std::lround(dense * std::min(std::fabs(sweep), TAU) / TAU)));
}

// Without endpoint the last sample is left off, because on a full turn it would repeat the first.
// With it, m segments give m + 1 points. The callers pass m of at least 1, which the division
// needs.
std::vector<V2> ellipsePoints(double rx, double ry, double a0, double sweep, int m, bool endpoint) {
  std::vector<V2> out;
  int count = endpoint ? m + 1 : m;
  out.reserve(size_t(std::max(count, 0)));
  for (int i = 0; i < count; ++i) {
    double a = a0 + sweep * i / m;
    out.push_back({rx * std::cos(a), ry * std::sin(a)});
  }
  return out;
}

std::vector<V2> arcPoints(const std::vector<V2>& pts, int dense) {
  if (pts.size() < 3) return pts;
  auto arc = circle3(pts[0], pts[1], pts[2]);
  // Three points on one straight line have no circle, so the arc becomes two straight segments.
  if (!arc) return {pts[0], pts[1], pts[2]};
  int m = segmentsFor(arc->sweep, dense);
  std::vector<V2> out = ellipsePoints(arc->r, arc->r, arc->a0, arc->sweep, m, true);
  for (V2& p : out) p = {p.x + arc->c.x, p.y + arc->c.y};
  // The ends are the user's own points, not their round trip through angles.
  out.front() = pts[0];
  out.back() = pts[2];
  return out;
}

std::vector<V2> polygonPoints(double r, double sides) {
  int k = std::isfinite(sides) ? int(std::clamp(std::round(sides), 3.0, 64.0)) : 3;
  // Starting at a quarter turn puts the first corner on the +Y axis.
  return ellipsePoints(r, r, std::numbers::pi / 2, TAU, k, false);
}

V2 catmullAt(V2 p0, V2 p1, V2 p2, V2 p3, double t) {
  auto f = [t](double a, double b, double c, double d) {
    // Gives b at t = 0 and c at t = 1, so the spline passes through its points; a and d only shape
    // the tangents.
    return 0.5 * (2 * b + (c - a) * t + (2 * a - 5 * b + 4 * c - d) * t * t + (3 * b - a - 3 * c + d) * t * t * t);
  };
  return {f(p0.x, p1.x, p2.x, p3.x), f(p0.y, p1.y, p2.y, p3.y)};
}

double dist(V2 a, V2 b) { return std::hypot(b.x - a.x, b.y - a.y); }

}  // namespace

std::optional<Arc3> circle3(V2 a, V2 b, V2 c) {
  double d = 2 * (a.x * (b.y - c.y) + b.x * (c.y - a.y) + c.x * (a.y - b.y));
  // d is four times the triangle's signed area, near zero for collinear points. Written as a
  // negated comparison so that a NaN also ends here.
  if (!(std::fabs(d) >= 1e-12)) return std::nullopt;
  double a2 = a.x * a.x + a.y * a.y, b2 = b.x * b.x + b.y * b.y, c2 = c.x * c.x + c.y * c.y;
  V2 ctr{(a2 * (b.y - c.y) + b2 * (c.y - a.y) + c2 * (a.y - b.y)) / d,
         (a2 * (c.x - b.x) + b2 * (a.x - c.x) + c2 * (b.x - a.x)) / d};
  auto angle = [&](V2 p) { return std::atan2(p.y - ctr.y, p.x - ctr.x); };
  auto ccw = [](double from, double to) {
    double s = std::fmod(to - from, TAU);
    return s < 0 ? s + TAU : s;
  };
  double a0 = angle(a);
  double toC = ccw(a0, angle(c)), toB = ccw(a0, angle(b));
  // If b is met before c going counter-clockwise, the sweep is toC; otherwise the arc runs the
  // other way round. For (-1, 0), (0, 1), (1, 0), toC is π and toB is 3π/2, so the sweep is -π,
  // clockwise over the top.
  double sweep = toB < toC ? toC : toC - TAU;
  return Arc3{ctr, dist(ctr, a), a0, sweep};
}

std::vector<V2> catmull(std::span<const V2> points, bool closed, int per) {
  size_t n = points.size();
  if (n < 2) return {points.begin(), points.end()};
  per = std::max(per, 1);
  auto at = [&](long i) {
    // The remainder of a negative number is negative in C++, hence the second wrap: with four
    // points, index -1 gives 3.
    if (closed) return points[size_t(((i % long(n)) + long(n)) % long(n))];
    return points[size_t(std::clamp(i, 0L, long(n) - 1))];
  };
  size_t segments = closed ? n : n - 1;
  std::vector<V2> out;
  out.reserve(segments * size_t(per) + 1);
  for (size_t s = 0; s < segments; ++s) {
    long i = long(s);
    // j stops before per, so a joint is emitted once, by the segment that starts there. Four open
    // points with per 24 give 3 · 24 + 1 = 73 points.
    for (int j = 0; j < per; ++j) out.push_back(catmullAt(at(i - 1), at(i), at(i + 1), at(i + 2), double(j) / per));
  }
  if (!closed) out.push_back(points[n - 1]);
  return out;
}

std::vector<V2> resample(std::span<const V2> points, bool closed, int n) {
  return detail::resampleByLength(points, closed, n, dist,
                                  [](V2 a, V2 b, double t) { return V2{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t}; });
}

double area(std::span<const V2> points) {
  double s = 0;
  for (size_t i = 0, n = points.size(); i < n; ++i) {
    // The modulo joins the last point back to the first, so the caller need not repeat it.
    V2 a = points[i], b = points[(i + 1) % n];
    s += a.x * b.y - b.x * a.y;
  }
  return s / 2;
}

std::vector<V2> pts2(const Curve& c, int dense) {
  dense = std::max(dense, 1);
  std::vector<V2> pts = finitePoints(c.pts);
  const std::string& k = c.kind;
  if (k == "line" || k == "polyline") return pts;
  if (k == "rect") {
    double w = finiteOr0(c.w) / 2, l = finiteOr0(c.l) / 2;
    return {{-w, -l}, {w, -l}, {w, l}, {-w, l}};
  }
  if (k == "polygon") return polygonPoints(finiteOr0(c.r), c.sides);
  if (k == "circle") return ellipsePoints(finiteOr0(c.r), finiteOr0(c.r), 0, TAU, dense, false);
  if (k == "ellipse") return ellipsePoints(finiteOr0(c.rx), finiteOr0(c.ry), 0, TAU, dense, false);
  if (k == "arc") return arcPoints(pts, dense);
  if (k == "earc") {
    double a0 = finiteOr0(c.a0);
    double sweep = std::fmod(finiteOr0(c.a1) - a0, TAU);
    // The sweep runs counter-clockwise and ends up above 0 and at most one turn: from 0 to -π/2
    // becomes 3π/2, and equal angles give the full ellipse.
    if (sweep <= 0) sweep += TAU;
    return ellipsePoints(finiteOr0(c.rx), finiteOr0(c.ry), a0, sweep, segmentsFor(sweep, dense), true);
  }
  if (k == "spline") {
    // Shares dense among the points: four points at 96 get 24 samples per segment, with 4 as the
    // minimum. Counting at least one point avoids dividing by zero.
    int per = std::max(4, int(std::lround(double(dense) / double(std::max<size_t>(pts.size(), 1)))));
    return catmull(pts, c.closed, per);
  }
  return {};
}

}  // namespace vantor::Model
