#pragma once
// Curves as 2D points in their own plane: sampling every kind, the circle through three points,
// Catmull-Rom splines, resampling by arc length and the signed area.
//
// Curves may come from station files, so any record is taken: points with a non-finite coordinate
// are left out, a non-finite length or angle counts as 0, and a polygon has 3 to 64 corners.
#include <optional>
#include <span>
#include <vector>

#include "engine/scene/curve.h"

namespace vantor::Model {

// Closed curves do not repeat their first point. Sharp kinds give their exact corners; circles and
// ellipses dense points; arcs, elliptical arcs and splines a number of segments that follows dense.
std::vector<V2> pts2(const Curve& c, int dense = 96);

// The circle through a, b, c as its centre, radius, the angle of a seen from the centre, and the
// signed sweep from a to c that passes b (counter-clockwise positive). None when the points are
// collinear (or coincide).
struct Arc3 {
  V2 c;
  double r = 0, a0 = 0, sweep = 0;
};
std::optional<Arc3> circle3(V2 a, V2 b, V2 c);

// Catmull-Rom through points with per samples per segment. Open: the end neighbours are clamped and
// the result ends on the last point; closed: wraps around, not repeating the first point.
std::vector<V2> catmull(std::span<const V2> points, bool closed, int per);

// n points evenly spaced by arc length: closed around the loop (not repeating the first point),
// open from the first point to the last. A curve of no length gives n copies of its first point.
std::vector<V2> resample(std::span<const V2> points, bool closed, int n);

// Signed area of the closed outline: positive when it runs counter-clockwise.
double area(std::span<const V2> points);

}  // namespace vantor::Model
