/*
 * Words the properties of an object and applies its size edits, choosing by the type string and a
 * few flags. sizeForm is the shared decision: sizeLabel names it, and setSize uses it to pick the
 * fields an edit writes. The text functions just read the object; setSize changes it, inside the
 * callback it hands to objs.resize.
 */
#include "engine/scene/object_props.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "engine/scene/curve.h"
#include "engine/scene/scene_objects.h"
#include "engine/scene/sdf.h"

namespace vantor::ObjectProps {
namespace {

bool isCurve(const SceneObject& o) { return o.type == "curve"; }

}  // namespace

std::string tabTitle(const SceneObject* o) { return o ? o->name : "Object"; }

std::string kindTitle(const SceneObject& o) {
  const std::string& t = o.type;
  if (t == "wave") return "Curved fixture";
  if (t == "extrude") return o.sheet ? "Surface" : "Extrusion";
  if (isCurve(o)) return curveTitle(o.curve ? o.curve->kind : "");
  std::string title = t;
  // std::toupper is undefined for a negative char, hence the cast to unsigned char first.
  if (!title.empty()) title[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(title[0])));
  return title;
}

bool hasPartChoice(const SceneObject& o) { return !isCurve(o) && !o.fixture; }

std::string heading(const SceneObject& o) {
  std::string h = kindTitle(o);
  if (hasPartChoice(o)) h += o.fixed ? " · obstacle" : " · part";
  return h;
}

std::string_view partHint(const SceneObject& o) { return o.fixed ? OBSTACLE_HINT : PART_HINT; }

std::string_view placementTitle(const SceneObject& o) { return isCurve(o) ? "Plane" : "Placement and size"; }
std::string_view positionLabel(const SceneObject& o) { return isCurve(o) ? "Plane origin" : "Position"; }
std::string_view rotationLabel(const SceneObject& o) { return isCurve(o) ? "Plane rotation" : "Rotation"; }

std::string placementSummary(const SceneObject& o, const Units& u) {
  auto len = [&](double v) { return fmt(u.lin(v), 0); };
  std::string s = len(o.xyz.x) + ", " + len(o.xyz.y) + ", " + len(o.xyz.z);
  if (!isCurve(o)) s += " · " + len(o.size.x) + " × " + len(o.size.y) + " × " + len(o.size.z);
  return s;
}

SizeForm sizeForm(const SceneObject& o) {
  const std::string& t = o.type;
  if (isCurve(o)) return SizeForm::none;
  if (t == "extrude") return SizeForm::height;
  if (t == "sphere") return SizeForm::diameter;
  if (t == "cylinder" || t == "cone") return SizeForm::diameterHeight;
  return SizeForm::lwh;
}

std::string_view sizeLabel(SizeForm f) {
  switch (f) {
    case SizeForm::none: return "";
    case SizeForm::height: return "Height";
    case SizeForm::diameter: return "Diameter";
    default: return "Size";
  }
}

void setSize(SceneObjs& objs, SceneObject& o, int axis, double metres) {
  SizeForm form = sizeForm(o);
  // std::max returns its first argument when that is NaN, so the minimums below would let a NaN
  // through; it has to be stopped here.
  if (!std::isfinite(metres) || form == SizeForm::none || axis < 0 || axis > 2) return;
  objs.resize(o, [&](SceneObject& s) {
    switch (form) {
      case SizeForm::height:
        s.h = std::max(metres, MIN_HEIGHT);
        // An extrusion's size is derived, not edited: h is set first, then the size is taken as
        // twice the half extents of the local box.
        s.size = Model::localBox(s).half * 2;
        break;
      case SizeForm::diameter: {
        double d = std::max(metres, MIN_SIZE);
        s.size = {d, d, d};
        break;
      }
      case SizeForm::diameterHeight:
        // Axis 2 is the height; axes 0 and 1 both mean the diameter, so x and y stay equal. Axis 0
        // with 0.05 makes both 0.05 and leaves z alone.
        if (axis == 2)
          s.size.z = std::max(metres, MIN_SIZE);
        else
          s.size.x = s.size.y = std::max(metres, MIN_SIZE);
        break;
      default: {
        double v = std::max(metres, MIN_SIZE);
        (axis == 0 ? s.size.x : axis == 1 ? s.size.y : s.size.z) = v;
      }
    }
  });
}

}  // namespace vantor::ObjectProps
