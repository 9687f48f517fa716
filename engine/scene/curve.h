#pragma once
// The planar curve a "curve" scene object carries, in its object's local XY plane, and the facts
// about each kind that the modelling functions and the curve editor share.
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace vantor {

// A point of a curve's plane (metres).
struct V2 {
  double x = 0, y = 0;
  constexpr bool operator==(const V2&) const = default;
};

// One record for every kind; each kind reads only its own fields (metres, radians).
struct Curve {
  std::string kind;     // "line", "circle", "arc", "earc", "ellipse", "rect", "polygon", "polyline", "spline"
  std::vector<V2> pts;  // line: 2; arc: start, middle, end; polyline and spline: any number
  double r = 0;         // circle radius; polygon centre to corner
  double rx = 0, ry = 0;  // ellipse and earc
  double a0 = 0, a1 = 0;  // earc, counter-clockwise from +X
  double w = 0, l = 0;    // rect: along X and along Y, centred
  double sides = 0;       // polygon; rounded when used, so 2.4 is a triangle
  bool closed = false;    // polyline and spline
  bool operator==(const Curve&) const = default;
};

// Every kind, in the order the create list shows them.
std::span<const std::string_view> curveKinds();

// The curve a kind starts with when drawn from the list. An unknown kind gives an empty curve of it.
Curve curveDefaults(std::string_view kind);

bool isClosed(const Curve& c);
// Exact corners, never sampled: line, rect, polygon, polyline.
bool isSharp(std::string_view kind);
// The user edits the points themselves: line, arc, polyline, spline.
bool hasPoints(std::string_view kind);

// "Line", "Circle", "Arc", "Elliptical arc", "Ellipse", "Rectangle", "Polygon", "Polyline", "Spline";
// the kind itself for an unknown one.
std::string curveTitle(std::string_view kind);
// The title in lower case ("elliptical arc"): how the curve is classed and what AutoPath traces.
std::string curveName(std::string_view kind);

}  // namespace vantor
