#pragma once
// What the curve editor (in the object properties) and the extrude option do to the station's
// objects, and the texts they show. The panels themselves are widgets of the shell.
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/units.h"
#include "engine/scene/scene_object.h"

namespace vantor::CurveEdit {

// The smallest length a field accepts.
inline constexpr double MIN_LEN = 0.0001;
// Heights the two extrude forms start with.
inline constexpr double EDITOR_HEIGHT = 0.03, OPTION_HEIGHT = 0.05;

inline constexpr std::string_view SECTION = "Curve";
inline constexpr std::string_view POINTS = "Points";
inline constexpr std::string_view ADD_POINT = "Add point";
inline constexpr std::string_view ADD_TCP_POINT = "Add TCP point";
inline constexpr std::string_view CLOSED = "Closed";
inline constexpr std::string_view CLOSED_HINT = "Join the last point back to the first";
inline constexpr std::string_view MAKE_SOLID = "Make a solid";
inline constexpr std::string_view HEIGHT = "Height";
inline constexpr std::string_view EXTRUDE = "Extrude";
inline constexpr std::string_view FLAT_SURFACE = "Flat surface";
inline constexpr std::string_view OPEN_HINT = "Close the curve to extrude it into a solid.";
inline constexpr std::string_view SURFACE_ONLY = "Surface only (no thickness)";
inline constexpr std::string_view NO_CLOSED_CURVES =
    "Draw a closed curve first: Create › Curve › Circle, Rectangle or Polygon (or a closed polyline / spline).";

// "Circle · in its own plane".
std::string summary(const Curve& c);

// One numeric field of a kind and the member it edits.
struct Field {
  enum class Unit { length, angle, count };
  std::string_view label;
  Unit unit;
  double Curve::*member;
};
// circle: Radius; rect: Width (X), Length (Y); ellipse and earc: Major radius (X), Minor radius (Y);
// earc also Start angle, End angle; polygon: Radius, Sides. None for kinds with points.
std::vector<Field> fields(std::string_view kind);
// Lengths at least MIN_LEN, sides rounded into 3 … 64; a non-finite value changes nothing.
void setField(Curve& c, const Field& f, double value);

// The row names of the point list: "Start", "Middle", "End" for an arc, "Start", "End" for a line,
// else "P1", "P2", ….
std::vector<std::string> pointNames(const Curve& c);
// Polylines and splines with more than two points may lose one.
bool canRemovePoint(const Curve& c);
// Removes point i when canRemovePoint allows it and i exists.
void removePoint(Curve& c, size_t i);
// Appends a point continuing the last segment (last + (last - second last)); with one point, 10 mm
// further along X; with none, the plane's origin.
void addPoint(Curve& c);
// The TCP carried into the curve's plane, its height off the plane dropped; appended to the points.
V2 addTcpPoint(SceneObject& curveObject, const V3& tcpWorld);
std::string tcpPointToast(const Units& u, V2 p);

// The height of a new extrusion: at least MIN_LEN, SHEET_H for a surface.
double extrudeHeight(double typed, bool sheet);
std::string extrudedToast(const Units& u, const SceneObject& curveObject, double h);
std::string madeFromToast(const SceneObject& made, const SceneObject& curveObject);

// The station's closed curves in list order, and the one the option starts with: the selected one
// when it is a closed curve, else the first.
std::vector<const SceneObject*> closedCurves(std::span<const SceneObject* const> objects);
const SceneObject* presetCurve(std::span<const SceneObject* const> closed, const SceneObject* selected);

}  // namespace vantor::CurveEdit
