/*
 * Turns pointer, wheel and key events into camera motion, gizmo drags, picked points and
 * selection. A press either grabs a gizmo handle or fixes the orbit pivot and records which in
 * down_; moves then feed the gizmo or the camera, and a release that stayed within CLICK_PX counts
 * as a click. A left click goes to work object picking first, then to a running measurement, and
 * only then to selection. Hovering finds its point by the same lookup as the clicks, so the
 * preview matches what a click takes. Moves and releases without a recorded press are ignored, as
 * is hovering during one.
 */
#include "engine/render/input.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/app/engine.h"
#include "engine/core/bus_events.h"
#include "engine/render/gizmo.h"
#include "engine/render/pick.h"
#include "engine/render/point_pick.h"
#include "engine/render/view.h"
#include "engine/scene/scene_objects.h"

namespace vantor {

// The callbacks set here capture this, so the Input must stay at one address and outlive their
// last call; the four references must outlive the Input.
Input::Input(Engine& e, Camera& camera, Gizmo& gizmo, View& view)
    : snap(e), measure(e), e_(e), camera_(camera), gizmo_(gizmo), view_(view) {
  snap.more = [this](SnapFeatures& f) { stationFeatures(e_, snap.origin, f); };
  measure.robotSpheres = [this](const std::string& key) { return worldSpheres(e_, key); };
  // No gizmo in the way of the picks.
  // Only a point snap or the grid moves the centre; a bare surface point would pull it off its plane.
  gizmo_.centreSnap = [this](const CameraRay& ray, const SceneObject* dragged) -> std::optional<V3> {
    if (!snap.on() && !snap.grid) return std::nullopt;
    // Any point on the ray projects back to the pixel it was cast through, which gives the
    // snapping the screen position it works in.
    const ScreenPoint s = camera_.project(ray.origin + ray.dir);
    const std::optional<SnapHit> hit = snappedPoint(e_, snap, camera_, s.x, s.y, dragged ? dragged->id : 0);
    if (!hit || hit->kind == "surface") return std::nullopt;
    // On the grid the object keeps its height: its centre is not a floor point.
    if (hit->kind == "grid" && dragged) return V3{hit->p.x, hit->p.y, dragged->xyz.z};
    return hit->p;
  };
  measure.starting = [this] {
    if (gizmo_.freehand != "off") gizmo_.setFreehand(gizmo_.freehand);
  };
}

std::optional<SnapHit> Input::pointUnder(double x, double y) { return snappedPoint(e_, snap, camera_, x, y); }

// In "min" mode the click picks a whole thing along the ray, without snapping; the other modes
// take the snapped point. A miss is passed on as an empty point, not dropped.
void Input::measureClick(const PointerEvent& ev) {
  if (measure.mode == "min") {
    measure.clickThing(measurePick(e_, camera_.ray(ev.x, ev.y)));
    return;
  }
  const std::optional<SnapHit> hit = pointUnder(ev.x, ev.y);
  measure.clickPoint(hit ? std::optional<V3>(hit->p) : std::nullopt);
}

bool Input::placeGizmo() {
  const RobotInstance* rb = e_.library.active();
  return gizmo_.place(rb ? rb->tcp() : M4::identity());
}

// Keeps the smallest distance along the ray among the active robot, the scene objects and the
// floor. Other robots of the station are not tested.
V3 Input::pointAt(double x, double y) const {
  const CameraRay ray = camera_.ray(x, y);
  std::optional<double> t;
  auto take = [&](std::optional<double> h) {
    if (h && (!t || *h < *t)) t = h;
  };
  if (const RobotInstance* rb = e_.library.active())
    if (auto hit = Pick::link(ray, *rb, rb->fk())) take(hit->t);
  if (auto hit = Pick::object(ray, e_.sceneObjs)) take(hit->t);
  // The floor from above or from below.
  if (std::abs(ray.dir.z) > 1e-4) {
    // The floor is z = 0: from z = 2 with dir.z = -0.5 it is hit at 4. A negative result lies
    // behind the eye and is dropped.
    const double tf = -ray.origin.z / ray.dir.z;
    if (tf > 0) take(tf);
  }
  // A floor hit near the horizon can be very far off and would make pans and zooms jump. With a
  // radius of 2, a hit at 50 exceeds 8 and is replaced by 2.
  if (!t || *t > 4 * camera_.radius) t = camera_.radius;
  return ray.origin + ray.dir * *t;
}

void Input::clearHover() {
  gizmo_.hover.clear();
  hoverPoint.reset();
  hoverKind.clear();
  measure.hover.reset();
}

std::string Input::cursor() const {
  if (e_.wobj3.picking || !measure.mode.empty()) return "crosshair";
  return gizmo_.hover.empty() ? std::string() : "pointer";
}

// down_ is stored only once the press is accepted, so after a refused TCP drag the moves and the
// release that follow do nothing.
void Input::press(const PointerEvent& ev) {
  Down d;
  d.x = ev.x;
  d.y = ev.y;
  d.button = ev.button;
  d.shift = ev.mods.shift;
  lastX_ = ev.x;
  lastY_ = ev.y;
  moved_ = false;
  // While points are picked for a work object a click takes a point, never a gizmo handle.
  if (ev.button == PointerButton::left && !ev.mods.alt && !ev.mods.ctrl && !ev.mods.meta && !e_.wobj3.picking && measure.mode.empty() &&
      placeGizmo()) {
    const CameraRay ray = camera_.ray(ev.x, ev.y);
    const std::string handle = gizmo_.pick(ray);
    if (!handle.empty() && (e_.library.active() || gizmo_.obj())) {
      // With no object under the gizmo, the handle moves the active robot's TCP.
      const bool tcp = !gizmo_.obj();
      // The controller shows its own refusal; the press goes nowhere.
      if (tcp && !e_.ctl.canMove()) return;
      // When the gizmo declines the drag, the press falls through and becomes an ordinary camera
      // press.
      if (gizmo_.begin(handle, ray)) {
        if (tcp) e_.ctl.servoHold = true;
        d.gizmo = true;
        d.tcp = tcp;
        down_ = d;
        e_.bus.emit(ev::gizmoStart);
        return;
      }
    }
  }
  // Fixed for the whole drag, so the view keeps turning about one point whatever passes under the
  // pointer later.
  pivot = pointAt(ev.x, ev.y);
  // Decided once: deciding on every move reversed the turn the moment a drag crossed the top.
  d.flipAz = std::cos(camera_.el) < 0;
  pivotShown = ev.button == PointerButton::left && !ev.mods.shift;
  down_ = d;
}

// Turns the target about the pivot by the same angles as the camera, so the pivot keeps its place
// on the screen. The azimuth turn comes first because the elevation axis is the camera's right
// vector at the new azimuth. A drag of 100 px to the right turns by -0.8 rad, or +0.8 when
// flipped.
void Input::orbit(double dx, double dy, bool flipAz) {
  double dAz = -ORBIT_PER_PX * dx;
  const double dEl = ORBIT_PER_PX * dy;
  if (flipAz) dAz = -dAz;
  V3 v = M4::transformDirection(axisAngleMat({0, 0, 1}, dAz), camera_.target - pivot);
  const double az1 = camera_.az + dAz;
  v = M4::transformDirection(axisAngleMat({-std::sin(az1), std::cos(az1), 0}, -dEl), v);
  camera_.target = pivot + v;
  camera_.az = az1;
  camera_.el += dEl;
}

// s is the world length of one pixel at the pivot's depth, so the pivot follows the pointer: with
// a 90 degree fov, depth 2 and height 800 it is 0.005. An orthographic view has no such depth and
// uses the radius. The 0.02 minimum keeps panning alive when the pivot is beside or behind the
// eye.
void Input::pan(double dx, double dy) {
  const V3 eye = camera_.eyeNow();
  const double depth = std::max(V3::dot(pivot - eye, camera_.forward()), 0.02);
  const double s = (camera_.ortho ? camera_.radius : depth) * std::tan(camera_.fov * std::numbers::pi / 360) * 2 /
                   (camera_.height > 0 ? camera_.height : 600);
  const V3 right{-std::sin(camera_.az), std::cos(camera_.az), 0};
  camera_.target = camera_.target + right * (-dx * s) + camera_.up() * (dy * s);
}

void Input::move(const PointerEvent& ev) {
  if (!down_) return;
  const double dx = ev.x - lastX_, dy = ev.y - lastY_;
  lastX_ = ev.x;
  lastY_ = ev.y;
  // The sum of both offsets counts, so 2 px right and 2 px down is already a drag. Once set,
  // moved_ stays set until the next press, even if the pointer returns.
  if (std::abs(ev.x - down_->x) + std::abs(ev.y - down_->y) > CLICK_PX) moved_ = true;
  if (down_->gizmo) {
    // The gizmo follows even within the click distance; moved_ only decides whether release()
    // opens the offset dialog.
    gizmo_.move(camera_.ray(ev.x, ev.y), ev.mods.shift);
    const Readout& r = gizmo_.readout();
    e_.bus.emit(ev::gizmoMove, r.why.empty() ? r.info : "Stopped: " + r.why, ev.x, ev.y);
    return;
  }
  // Within the click distance the view stays put, so a click never nudges the camera.
  if (!moved_) return;
  camera_.cancelAnimation();
  // Uses the shift state of the press, so letting go of shift midway does not turn a pan into an
  // orbit.
  if (down_->button != PointerButton::left || down_->shift)
    pan(dx, dy);
  else
    orbit(dx, dy, down_->flipAz);
}

// down_ is copied and cleared first, so whatever the callbacks below ask, pressed() is already
// false.
void Input::release(const PointerEvent& ev) {
  if (!down_) return;
  const Down d = *down_;
  down_.reset();
  pivotShown = false;
  if (d.gizmo) {
    // Handle and object are read before end() closes the drag they belong to, as the offset dialog
    // needs both.
    const std::string handle = gizmo_.dragHandle();
    SceneObject* o = gizmo_.obj();
    gizmo_.end();
    if (d.tcp) e_.ctl.servoHold = false;
    e_.bus.emit(ev::gizmoEnd);
    if (!moved_ && seams.openOffset) seams.openOffset(handle, o, ev.x, ev.y);
    return;
  }
  if (moved_) return;
  if (d.button == PointerButton::right) {
    if (!seams.openMenu) return;
    MenuTarget target;
    target.x = ev.x;
    target.y = ev.y;
    const CameraRay ray = camera_.ray(ev.x, ev.y);
    auto obj = Pick::object(ray, e_.sceneObjs);
    std::optional<LinkHit> link;
    if (const RobotInstance* rb = e_.library.active()) link = Pick::link(ray, *rb, rb->fk());
    // The nearer hit becomes the target, the link on a tie. With neither, the menu still opens,
    // with only the position filled in.
    if (obj && (!link || obj->t < link->t))
      target.obj = obj->obj;
    else if (link)
      target.link = link->link;
    seams.openMenu(target);
    return;
  }
  if (d.button != PointerButton::left) return;
  if (e_.wobj3.picking) {
    if (std::optional<SnapHit> p = pointUnder(ev.x, ev.y)) e_.wobj3.set(*e_.wobj3.picking, p->p);
    return;
  }
  if (!measure.mode.empty()) {
    measureClick(ev);
    return;
  }
  click(ev);
}

// Looks for a robot under the click that no scene object hides, else for a TCP within 40 px of it.
// Returning false lets click() carry on with the selection; tcpOn is then off.
bool Input::jogTcpClick(const PointerEvent& ev, const CameraRay& ray, double objT) {
  LibraryEntry* found = nullptr;
  if (auto hit = Pick::robot(ray, e_.library, e_.app.station); hit && hit->t <= objT) found = hit->entry;
  if (!found) {
    for (LibraryEntry& entry : e_.library.entries) {
      // A hidden robot counts only while active, and outside the station only the active one does.
      // The first match in library order wins, not the nearest.
      if (!entry.rb || (entry.hidden && entry.rb.get() != e_.library.active())) continue;
      if (!e_.app.station && entry.rb.get() != e_.library.active()) continue;
      const ScreenPoint s = camera_.project(M4::getTranslation(entry.rb->tcp()));
      if (s.w > 0 && std::hypot(s.x - ev.x, s.y - ev.y) <= 40) {
        found = &entry;
        break;
      }
    }
  }
  gizmo_.tcpOn = found != nullptr;
  if (found && found->rb.get() != e_.library.active()) {
    // Stays off until the switch calls back, so it is not on while the previous robot is still the
    // active one.
    gizmo_.tcpOn = false;
    e_.app.switchRobot(found->key, {}, [this] {
      gizmo_.tcpOn = true;
      e_.bus.emit(ev::viewChanged);
    });
  }
  return found != nullptr;
}

void Input::takeClickedPoint(const PointerEvent& ev, std::optional<double> robotT, double objT) {
  // Tested before anything else, in screen pixels, so a click on the mark removes it even when a
  // robot lies beneath.
  if (clicked) {
    const ScreenPoint s = camera_.project(*clicked);
    if (s.w > 0 && std::hypot(s.x - ev.x, s.y - ev.y) <= CLICKED_OFF_PX) {
      clearPick();
      return;
    }
  }
  // A click on a robot selects it and leaves the point where it was.
  if (robotT && *robotT <= objT) return;
  if (std::optional<SnapHit> p = pointUnder(ev.x, ev.y)) {
    clicked = p->p;
    if (seams.picked) seams.picked();
  }
}

void Input::clearPick() {
  clicked.reset();
  if (seams.picked) seams.picked();
}

// The clicked point is handled before the selection, so one click can do both. A missed object
// counts as infinitely far, and on equal distances the robot wins over the object.
void Input::click(const PointerEvent& ev) {
  const CameraRay ray = camera_.ray(ev.x, ev.y);
  const auto obj = Pick::object(ray, e_.sceneObjs);
  const double objT = obj ? obj->t : INFINITY;
  const auto rob = Pick::robot(ray, e_.library, e_.app.station);
  takeClickedPoint(ev, rob ? std::optional<double>(rob->t) : std::nullopt, objT);
  if (gizmo_.freehand == "tcp" && jogTcpClick(ev, ray, objT)) return;
  SceneObjs& objs = e_.sceneObjs;
  if (obj && (!rob || obj->t < rob->t)) {
    if (ev.mods.ctrl || ev.mods.meta) {
      // The station tree keeps the picked parts; without it the click toggles the selection.
      objs.select(objs.sel == obj->obj ? nullptr : obj->obj);
    } else {
      objs.select(obj->obj);
    }
    return;
  }
  if (rob) {
    objs.sel = nullptr;
    // Copied into the callback, which may run after the hit is gone. The link is announced only
    // after the switch because it belongs to the newly active robot.
    const std::string link = rob->link;
    if (rob->entry->rb.get() != e_.library.active()) {
      e_.app.switchRobot(rob->entry->key, {}, [this, link] { e_.bus.emit(ev::selectLink, link); });
      return;
    }
    e_.bus.emit(ev::selectLink, link);
    return;
  }
  objs.select(nullptr);
}

void Input::doubleClick(const PointerEvent& ev) {
  const RobotInstance* rb = e_.library.active();
  if (!rb) return;
  const CameraRay ray = camera_.ray(ev.x, ev.y);
  if (auto hit = Pick::link(ray, *rb, rb->fk())) {
    CameraGoal goal;
    goal.target = ray.origin + ray.dir * hit->t;
    camera_.animateTo(goal);
  }
}

void Input::wheel(const WheelEvent& ev) {
  camera_.cancelAnimation();
  // The ray must come from the view as it is now, not as it was last drawn.
  camera_.update(camera_.aspect);
  // Exponential, so opposite notches cancel: +100 gives about 1.127, -100 about 0.887, and their
  // product is 1.
  const double k = std::exp(ev.deltaY * 0.0012);
  const V3 p = pointAt(ev.x, ev.y);
  if (camera_.ortho) {
    const double r1 = std::clamp(camera_.radius * k, Camera::MIN_R, Camera::MAX_R);
    // Scales the target's offset from p by the clamped ratio, so p stays under the pointer and
    // nothing shifts once the radius is at its limit.
    camera_.target = p + (camera_.target - p) * (r1 / camera_.radius);
    camera_.radius = r1;
    return;
  }
  const V3 eye = camera_.eyeNow();
  const V3 fwd = V3::normalize(camera_.target - eye);
  const double dist = V3::dist(p, eye);
  const V3 dir = dist > 0 ? (p - eye) * (1 / dist) : fwd;
  V3 eye1;
  // The eye moves along the ray through p, which keeps p under the pointer. One notch in from
  // distance 2 moves about 0.226; from 0.02 the minimum of 0.005 applies.
  if (k < 1)
    // At least 5 mm per notch: zooming never stalls in front of a surface and goes on through it.
    eye1 = eye + dir * std::max(dist * (1 - k), std::abs(ev.deltaY) * 0.00005);
  else
    eye1 = eye - dir * (std::max({dist, camera_.radius, 0.05}) * (k - 1));
  // The target goes to p's depth along the unchanged view direction. Once the eye has passed p the
  // depth is negative and the clamp yields MIN_R; the target gives way, not the eye.
  camera_.radius = std::clamp(V3::dot(p - eye1, fwd), Camera::MIN_R, Camera::MAX_R);
  camera_.target = eye1 + fwd * camera_.radius;
}

void Input::hover(double x, double y, double timeMs) {
  if (down_) return;
  if (lastHover_ && timeMs - *lastHover_ < HOVER_MS) return;
  lastHover_ = timeMs;
  // "min" picks things rather than points, so it has no point to preview.
  const bool points = !measure.mode.empty() && measure.mode != "min";
  if (e_.wobj3.picking || points || snap.on() || snap.grid) {
    const std::optional<SnapHit> hit = pointUnder(x, y);
    hoverPoint = hit ? std::optional<V3>(hit->p) : std::nullopt;
    hoverKind = hit ? hit->kind : std::string();
    measure.hover = points ? hoverPoint : std::nullopt;
    // While points are picked a handle cannot be grabbed, so none is highlighted. With mere
    // snapping the point is shown and the handles are still tested.
    if (e_.wobj3.picking || points) {
      gizmo_.hover.clear();
      return;
    }
  } else {
    hoverPoint.reset();
    hoverKind.clear();
  }
  gizmo_.hover = placeGizmo() ? gizmo_.pick(camera_.ray(x, y)) : std::string();
}

// Several picked objects go at once without a question; a single one is confirmed first.
void Input::deleteSelection() {
  SceneObjs& objs = e_.sceneObjs;
  std::vector<SceneObject*> picked = objs.picked();
  if (picked.size() > 1) {
    for (SceneObject* o : picked) objs.remove(*o);
    return;
  }
  if (!objs.sel) return;
  // The dialog's answer may come after the object is gone, so the id is kept and looked up again
  // instead of holding a pointer.
  const int id = objs.sel->id;
  e_.dialogs.confirm({"Delete object", "Delete " + objs.sel->name + "?", "Delete", true}, [this, id](bool ok) {
    if (!ok) return;
    if (SceneObject* o = e_.sceneObjs.find(id)) e_.sceneObjs.remove(*o);
  });
}

// Escape ends one thing per press: the measurement, else the picking, else the running motion and
// program. It is handled before the ctrl and meta test, so it works with those held too.
bool Input::key(const KeyEvent& ev) {
  const std::string& k = ev.key;
  if (k == "Escape") {
    if (!measure.mode.empty()) {
      measure.stop();
      return true;
    }
    if (e_.wobj3.picking) {
      e_.wobj3.stopPicking();
      hoverPoint.reset();
      return true;
    }
    if (!e_.ctl.busy()) return false;
    e_.ctl.stop();
    if (e_.programSlot.stop) e_.programSlot.stop();
    return true;
  }
  if (ev.mods.ctrl || ev.mods.meta) return false;
  if (k == "f") {
    view_.fit();
  } else if (k == "i") {
    if (seams.toggleReadouts) seams.toggleReadouts();
  } else if (k == "g") {
    if (gizmo_.freehand != "off")
      gizmo_.setFreehand(gizmo_.freehand);
    else
      gizmo_.setFreehand(e_.sceneObjs.sel ? "move" : "tcp");
  } else if (k == "r") {
    if (!placeGizmo()) return false;
    gizmo_.setMode(gizmo_.mode == "all" ? "move" : gizmo_.mode == "move" ? "rotate" : "all");
  } else if (k == "1" || k == "3" || k == "7" || k == "0") {
    view_.preset(k == "1" ? "front" : k == "3" ? "right" : k == "7" ? "top" : "iso");
  } else if (k == "Delete" || k == "Backspace") {
    deleteSelection();
  } else if (k == "Enter") {
    e_.sceneObjs.select(nullptr);
  } else {
    return false;
  }
  return true;
}

}  // namespace vantor
