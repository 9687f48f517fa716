#pragma once
// The object-properties option of the side panel: its texts, which fields it shows for an object,
// and the size edits, which all go through SceneObjs::resize. The panel itself is a widget of the
// shell; an object's class word ("part", "obstacle", "fixture", …) is Model::label.
#include <string>
#include <string_view>

#include "engine/core/units.h"
#include "engine/scene/scene_object.h"

namespace vantor {

class SceneObjs;

namespace ObjectProps {

inline constexpr std::string_view NO_SELECTION = "Select an object in the view or in the station tree (Components).";
inline constexpr std::string_view PART = "Part", OBSTACLE = "Obstacle";
inline constexpr std::string_view OBSTACLE_HINT = "Fixed in place. The robot stops if it touches it.";
inline constexpr std::string_view PART_HINT = "Stays where you put it (no gravity) and can be picked up by the gripper.";
inline constexpr std::string_view GIZMO_HINT = "Or drag the gizmo on it in the view. Hold Shift for fine steps.";
inline constexpr std::string_view COLOUR = "Colour", EXTRUDE = "Extrude", DELETE = "Delete";
// The smallest size a field accepts, and the smallest extrusion height.
inline constexpr double MIN_SIZE = 0.001, MIN_HEIGHT = 0.0001;

// The tab's title: the object's name, "Object" without one.
std::string tabTitle(const SceneObject* o);
// "Box", "Cylinder", "Sphere", "Cone", "Pyramid", "Curved fixture", "Extrusion" or "Surface", a
// curve's kind title ("Elliptical arc"); other kinds their type capitalised ("Conveyor").
std::string kindTitle(const SceneObject& o);
// Solids that are not fixtures offer the part / obstacle choice.
bool hasPartChoice(const SceneObject& o);
// The kind's title, then " · part" or " · obstacle" when the object offers the choice.
std::string heading(const SceneObject& o);
// The hint under the choice for the current one.
std::string_view partHint(const SceneObject& o);

// "Placement and size", "Plane" for curves; "Position" / "Plane origin"; "Rotation" / "Plane rotation".
std::string_view placementTitle(const SceneObject& o);
std::string_view positionLabel(const SceneObject& o);
std::string_view rotationLabel(const SceneObject& o);
// "x, y, z" in the length unit without decimals; for solids " · " and the sizes joined by " × ".
std::string placementSummary(const SceneObject& o, const Units& u);

// How the size is edited: an extrusion's height, a sphere's diameter (all three sizes), Ø and H of a
// cylinder or cone, L, W and H of everything else; a curve has no size.
enum class SizeForm { none, height, diameter, diameterHeight, lwh };
SizeForm sizeForm(const SceneObject& o);
std::string_view sizeLabel(SizeForm f);  // "Height", "Diameter", "Size" (empty for none)
// Sets size axis 0, 1 or 2 as the form reads it (Ø is axis 0 and sets x and y; diameter sets all
// three; height sets the extrusion's h) through objs.resize; at least MIN_SIZE (MIN_HEIGHT for an
// extrusion). A non-finite value changes nothing.
void setSize(SceneObjs& objs, SceneObject& o, int axis, double metres);

}  // namespace ObjectProps
}  // namespace vantor
