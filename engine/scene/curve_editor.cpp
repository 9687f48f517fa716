/*
 * Carries out the edits of the curve panel and the choices of the extrude option, and builds the
 * texts shown with them. A field pairs a label with a pointer to a Curve member, so one setter
 * serves every numeric input and applies the limits of its unit. Point edits change the curve's
 * list directly, while the closed-curve list feeds the choice of the curve to preset.
 */
#include "engine/scene/curve_editor.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/extrude.h"

namespace vantor::CurveEdit {

std::string summary(const Curve& c) { return curveTitle(c.kind) + " · in its own plane"; }

std::vector<Field> fields(std::string_view kind) {
  using U = Field::Unit;
  if (kind == "circle") return {{"Radius", U::length, &Curve::r}};
  if (kind == "rect") return {{"Width (X)", U::length, &Curve::w}, {"Length (Y)", U::length, &Curve::l}};
  // Built ahead of the checks because ellipse and earc share both radii; kinds matched by no
  // branch drop through to the empty list.
  std::vector<Field> radii{{"Major radius (X)", U::length, &Curve::rx}, {"Minor radius (Y)", U::length, &Curve::ry}};
  if (kind == "ellipse") return radii;
  if (kind == "earc") {
    radii.push_back({"Start angle", U::angle, &Curve::a0});
    radii.push_back({"End angle", U::angle, &Curve::a1});
    return radii;
  }
  if (kind == "polygon") return {{"Radius", U::length, &Curve::r}, {"Sides", U::count, &Curve::sides}};
  return {};
}

// A typed length of -0.02 is stored as 0.0001, and 2.4 sides round to 2 and are then raised to 3.
void setField(Curve& c, const Field& f, double value) {
  if (!std::isfinite(value)) return;
  switch (f.unit) {
    case Field::Unit::length: c.*f.member = std::max(value, MIN_LEN); break;
    // Angles are stored as typed, even negative or beyond a turn, since pts2 reduces the sweep
    // when sampling.
    case Field::Unit::angle: c.*f.member = value; break;
    case Field::Unit::count: c.*f.member = std::clamp(std::round(value), 3.0, 64.0); break;
  }
}

std::vector<std::string> pointNames(const Curve& c) {
  if (c.kind == "arc") return {"Start", "Middle", "End"};
  if (c.kind == "line") return {"Start", "End"};
  std::vector<std::string> names;
  for (size_t i = 0; i < c.pts.size(); ++i) names.push_back("P" + std::to_string(i + 1));
  return names;
}

// A line and an arc give each point a fixed role, so they may not lose one; the others keep the
// two points a segment needs.
bool canRemovePoint(const Curve& c) { return (c.kind == "polyline" || c.kind == "spline") && c.pts.size() > 2; }

void removePoint(Curve& c, size_t i) {
  if (canRemovePoint(c) && i < c.pts.size()) c.pts.erase(c.pts.begin() + long(i));
}

void addPoint(Curve& c) {
  size_t n = c.pts.size();
  if (n == 0) {
    c.pts.push_back({0, 0});
  } else if (n == 1) {
    c.pts.push_back({c.pts[0].x + 0.01, c.pts[0].y});
  } else {
    V2 a = c.pts[n - 2], b = c.pts[n - 1];
    // With last points (0, 0) and (0.02, 0.01) the new one is (0.04, 0.02).
    c.pts.push_back({2 * b.x - a.x, 2 * b.y - a.y});
  }
}

V2 addTcpPoint(SceneObject& curveObject, const V3& tcpWorld) {
  V3 local = M4::transformPoint(matT(curveObject.mat()), tcpWorld);
  V2 p{local.x, local.y};
  // The point is returned even when the object carries no curve and nothing is appended.
  if (curveObject.curve) curveObject.curve->pts.push_back(p);
  return p;
}

std::string tcpPointToast(const Units& u, V2 p) {
  std::string unit(u.linU());
  return "Point added at x " + fmt(u.lin(p.x), u.linDp()) + " " + unit + ", y " + fmt(u.lin(p.y), u.linDp()) + " " +
         unit + ". Height off the plane is ignored.";
}

// A surface ignores the typed height. Otherwise 0 becomes 0.0001, and input that is not a finite
// number becomes 0.05.
double extrudeHeight(double typed, bool sheet) {
  if (sheet) return Model::SHEET_H;
  return std::isfinite(typed) ? std::max(typed, MIN_LEN) : OPTION_HEIGHT;
}

std::string extrudedToast(const Units& u, const SceneObject& curveObject, double h) {
  return "Extruded " + curveObject.name + " by " + fmt(u.lin(h), u.linDp()) + " " + std::string(u.linU());
}

std::string madeFromToast(const SceneObject& made, const SceneObject& curveObject) {
  return made.name + " made from " + curveObject.name;
}

std::vector<const SceneObject*> closedCurves(std::span<const SceneObject* const> objects) {
  std::vector<const SceneObject*> out;
  for (const SceneObject* o : objects)
    if (o && o->type == "curve" && o->curve && isClosed(*o->curve)) out.push_back(o);
  return out;
}

const SceneObject* presetCurve(std::span<const SceneObject* const> closed, const SceneObject* selected) {
  // An open curve or another kind of object is not in the closed list, so selecting one leads to
  // the first entry.
  if (selected && std::find(closed.begin(), closed.end(), selected) != closed.end()) return selected;
  return closed.empty() ? nullptr : closed.front();
}

}  // namespace vantor::CurveEdit
