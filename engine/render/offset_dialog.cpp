/*
 * Turns a clicked gizmo handle into a list of axis fields and later turns the typed texts into one
 * target pose. The target goes to a scene object when objId is set and otherwise to the robot's
 * tool through moveL. The object is kept by id and looked up again on each use, so one that has
 * gone in the meantime closes the dialog instead of being moved.
 */
#include "engine/render/offset_dialog.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "engine/app/engine.h"
#include "engine/core/bus_events.h"
#include "engine/core/pose.h"
#include "engine/motion/planner.h"
#include "engine/render/gizmo.h"
#include "engine/scene/scene_objects.h"

namespace vantor {
namespace {

// Parsing stops at the first character that does not fit, so "12abc" gives 12, while "abc", an
// overflow and "inf" give 0.
double number(const std::string& text) {
  double v = 0;
  // from_chars accepts neither blanks nor a plus sign in front, so both are skipped here; the
  // string's terminating null ends the loop.
  const char* b = text.data();
  while (*b == ' ' || *b == '+') ++b;
  const char* end = text.data() + text.size();
  auto [p, ec] = std::from_chars(b, end, v);
  return ec == std::errc() && std::isfinite(v) ? v : 0;
}

}  // namespace

void OffsetDialog::open(const std::string& h, SceneObject* obj, double px, double py) {
  handle = h;
  objId = obj ? obj->id : 0;
  x = px;
  y = py;
  fields.clear();
  // Single-axis handles, turning ones such as "rz" included, are told apart by their last letter.
  // An empty handle leaves no axes, and the dialog stays hidden.
  std::vector<int> ks;
  if (h == "c")
    ks = {0, 1, 2};
  else if (h == "xy")
    ks = {0, 1};
  else if (h == "yz")
    ks = {1, 2};
  else if (h == "xz")
    ks = {0, 2};
  else if (!h.empty())
    ks = {h.back() == 'x' ? 0 : h.back() == 'y' ? 1 : 2};
  // rotation() reads handle, so handle has to be set before the unit is chosen.
  const std::string unit(rotation() ? e_.units.angU() : e_.units.linU());
  for (int k : ks) fields.push_back({std::string(1, static_cast<char>('X' + k)), k, unit, "0"});
  shown = !fields.empty();
}

void OffsetDialog::close() {
  shown = false;
  fields.clear();
}

SceneObject* OffsetDialog::object() const { return objId ? e_.sceneObjs.find(objId) : nullptr; }

std::string OffsetDialog::tooltip() const {
  const SceneObject* o = object();
  return std::string(rotation() ? "Rotate" : "Move") + " " + (o ? o->name : "TCP") + " · " +
         (objId ? "world" : gizmo_.space) + " axes · Enter to apply";
}

DialogPlace OffsetDialog::place(double w, double h, double viewW, double viewH) const {
  constexpr double margin = 8, top = 52;
  return {std::clamp(x + 14, margin, std::max(margin, viewW - margin - w)),
          std::clamp(y + 14, top, std::max(top, viewH - margin - h))};
}

bool OffsetDialog::apply() {
  if (!shown) return false;
  SceneObject* o = object();
  if (objId && !o) {
    close();
    return false;
  }
  bool any = false;
  for (const OffsetField& f : fields) any = any || number(f.text) != 0;
  if (!any) return false;
  RobotInstance* rb = e_.ctl.rb;
  if (!o && !rb) return false;
  // Re-read every time: tool axes turn with the tool, so each step runs along the current frame.
  const M4 T = o ? o->mat() : rb->tcp(e_.ctl.ref.q);
  const std::array<V3, 3> axes =
      o ? std::array<V3, 3>{V3{1, 0, 0}, V3{0, 1, 0}, V3{0, 0, 1}} : gizmo_.frameAxes(T);
  const V3 p = M4::getTranslation(T);
  M4 T1;
  // The turn is multiplied on the left of the current rotation and the old position is put back,
  // so the target turns about its own origin.
  if (rotation()) {
    const OffsetField& f = fields.front();
    T1 = withTranslation(axisAngleMat(axes[f.k], e_.units.angIn(number(f.text))) * matRot(T), p);
  } else {
    V3 d;
    for (const OffsetField& f : fields) d = d + axes[f.k] * e_.units.linIn(number(f.text));
    T1 = withTranslation(matRot(T), p + d);
  }
  if (o) {
    const Pose pose = matToPose(T1);
    e_.sceneObjs.place(*o, pose.xyz, pose.rpy);
    e_.bus.emit(ev::scene);
  } else {
    SegOptions opt;
    opt.v = 0.1;
    opt.w = 0.8;
    opt.label = "offset";
    if (!moveL(e_.ctl, T1, opt)) return false;
  }
  for (OffsetField& f : fields) f.text = "0";
  return true;
}

}  // namespace vantor
