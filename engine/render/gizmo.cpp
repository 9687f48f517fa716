/*
 * Turns pointer rays into motion of the active robot's TCP or of the selected scene objects.
 * place() sets the centre, size and axes for the frame, and pick() tests a ray against them, so it
 * needs a placement first. begin() freezes the start pose and axes in a Drag; move() builds each
 * candidate pose from that start and hands it to apply(), where the controller may refuse a TCP
 * pose. An accepted candidate is remembered, while a refused one shifts the drag's offset so the
 * pointer stays in step with what is shown. end() drops the Drag.
 */
#include "engine/render/gizmo.h"

#include <cmath>
#include <numbers>

#include "engine/app/engine.h"
#include "engine/core/bus_events.h"
#include "engine/core/pose.h"
#include "engine/scene/scene_objects.h"

namespace vantor {
namespace {

constexpr double pi = std::numbers::pi;
const std::string kNone;

bool isRot(const std::string& h) { return h.size() == 2 && h[0] == 'r'; }
bool isPlane(const std::string& h) { return h == "xy" || h == "yz" || h == "xz"; }
bool isArrow(const std::string& h) { return h == "x" || h == "y" || h == "z"; }

// The two axes spanning a plane square, in the order of its name.
std::array<int, 2> planeAxes(const std::string& h) {
  if (h == "xy") return {0, 1};
  if (h == "yz") return {1, 2};
  return {0, 2};
}

// Arc k runs from the first to the second axis of its plane: x from y to z, y from z to x, z from x to y.
constexpr int arcFrom[3] = {1, 2, 0}, arcTo[3] = {2, 0, 1};
// The drawing code holds its own copy of these radii and of the arc tables. Both have to change
// together, or rings would be caught away from where they appear.
constexpr double ringR[3] = {0.75, 0.88, 1.0};
const char* const axisName[3] = {"x", "y", "z"};
const char* const axisLetter[3] = {"X", "Y", "Z"};

// Distance from p to the endless line through the ray, which needs a unit direction. Points behind
// the eye count too, so pick() checks the sign of the depth separately for balls.
double rayPointDist(const CameraRay& ray, const V3& p) {
  const V3 w = p - ray.origin;
  return V3::len(w - ray.dir * V3::dot(w, ray.dir));
}

std::string signedText(double v, int dp) { return (v >= 0 ? "+" : "") + fmt(v, dp); }

}  // namespace

SceneObject* Gizmo::obj() const {
  // A running drag keeps the object it started with, even if the selection changes meanwhile.
  if (drag_) return drag_->obj;
  if (freehand == "move" || freehand == "rotate" || !e_.ctl.rb) return e_.sceneObjs.sel;
  return nullptr;
}

const std::string& Gizmo::dragHandle() const { return drag_ ? drag_->handle : kNone; }

std::optional<GizmoTurn> Gizmo::turn() const {
  if (!drag_ || !isRot(drag_->handle)) return std::nullopt;
  return GizmoTurn{drag_->n, drag_->d0, drag_->lastAngle};
}

std::string Gizmo::readoutTitle() const { return drag_ && isRot(drag_->handle) ? "Rotation" : "Offset"; }

std::array<V3, 3> Gizmo::frameAxes(const M4& T) const {
  M4 m;
  if (space == "tool") {
    m = T;
  } else if (space == "base") {
    if (const RobotInstance* rb = e_.ctl.rb) m = poseMat(rb->placement);
  }
  return {M4::transformDirection(m, {1, 0, 0}), M4::transformDirection(m, {0, 1, 0}),
          M4::transformDirection(m, {0, 0, 1})};
}

double Gizmo::lenAt(const V3& p) const {
  // Perspective measures depth along the view direction, not as straight distance. The floor of
  // 0.02 keeps the gizmo's size positive for points at or behind the eye.
  double depth = camera_.ortho ? camera_.radius : std::max(V3::dot(p - camera_.eyeNow(), camera_.forward()), 0.02);
  depth = std::max(depth, 0.02);
  const double h = camera_.height > 0 ? camera_.height : 600;
  // The world length that covers 100 units of the view's height at this depth, which keeps the
  // gizmo the same size on screen. With depth 1, fov 60 and height 600 it is 0.577 * 2 * 100 /
  // 600, about 0.19.
  return depth * std::tan(camera_.fov * pi / 360) * 2 * 100 / h;
}

bool Gizmo::place(const M4& T) {
  if (!on && !drag_) return false;
  SceneObject* o = obj();
  // During a drag only the centre moves. Size and axes stay as begin() took them, so handles
  // neither grow with depth nor turn with the tool under the pointer.
  if (drag_) {
    center = o ? o->xyz : M4::getTranslation(drag_->lastT);
    size = drag_->depthLen;
    axes = drag_->axes;
    return true;
  }
  if (freehand == "move" || freehand == "rotate") {
    if (!o) return false;
  } else if (freehand == "tcp" && !tcpOn) {
    return false;
  }
  if (!o && !e_.ctl.rb) return false;
  center = o ? o->xyz : M4::getTranslation(T);
  size = lenAt(center);
  // Objects use the world axes whatever the space setting; only the TCP follows it.
  axes = o ? std::array<V3, 3>{V3{1, 0, 0}, V3{0, 1, 0}, V3{0, 0, 1}} : frameAxes(T);
  return true;
}

std::optional<V3> Gizmo::planeHit(const CameraRay& ray, const V3& point, const V3& n) const {
  const double dn = V3::dot(ray.dir, n);
  // A ray nearly parallel to the plane has no usable hit, and below a negative t rejects planes
  // behind the eye.
  if (std::abs(dn) < 1e-9) return std::nullopt;
  const double t = V3::dot(point - ray.origin, n) / dn;
  if (t < 0) return std::nullopt;
  return ray.origin + ray.dir * t;
}

std::optional<double> Gizmo::axisParam(const CameraRay& ray, const V3& c, const V3& a) const {
  const double b = V3::dot(a, ray.dir);
  // With unit a and ray.dir this is the squared sine of the angle between them, zero when they are
  // parallel and no single closest point exists. A ray from (2, 0, 5) straight down -z against the
  // x axis at the origin gives b = 0 and a parameter of 2.
  const double den = 1 - b * b;
  if (std::abs(den) < 1e-9) return std::nullopt;
  const V3 w = c - ray.origin;
  return (b * V3::dot(ray.dir, w) - V3::dot(a, w)) / den;
}

// Handles are tried in a fixed order, centre, arc balls, squares, then arrows, and the first kind
// that catches the ray wins where they overlap. All tolerances are fractions of L, so they stay
// constant on screen.
std::string Gizmo::pick(const CameraRay& ray) const {
  const double L = size, tol = 0.07 * L;
  if (mode == "rotate") {
    int best = -1;
    // Each ring is measured in its own plane as the gap between the hit's distance from the centre
    // and the ring's radius. The limit is 0.112 L, and the smallest gap wins.
    double bestDiff = 1.6 * tol;
    for (int k = 0; k < 3; ++k) {
      auto hit = planeHit(ray, center, axes[k]);
      if (!hit) continue;
      const double diff = std::abs(V3::dist(*hit, center) - ringR[k] * L);
      if (diff < bestDiff) {
        bestDiff = diff;
        best = k;
      }
    }
    return best < 0 ? std::string() : std::string("r") + axisName[best];
  }
  if (V3::dot(center - ray.origin, ray.dir) > 0 && rayPointDist(ray, center) < 0.12 * L) return "c";
  if (mode == "all") {
    int best = -1;
    double bestD = 0.095 * L;
    for (int k = 0; k < 3; ++k) {
      // The middle of the quarter arc: the sum of two perpendicular unit axes has length sqrt(2),
      // and sqrt(0.5) brings it back to 1. The ball therefore sits ARC * L from the centre.
      const V3 ball = center + (axes[arcFrom[k]] + axes[arcTo[k]]) * (ARC * L * std::sqrt(0.5));
      const double d = rayPointDist(ray, ball);
      if (d < bestD && V3::dot(ball - ray.origin, ray.dir) > 0) {
        bestD = d;
        best = k;
      }
    }
    if (best >= 0) return std::string("r") + axisName[best];
  }
  std::string square;
  double squareT = INFINITY;
  for (const char* h : {"xy", "yz", "xz"}) {
    const auto [i, j] = planeAxes(h);
    const V3 n = V3::cross(axes[i], axes[j]);
    auto hit = planeHit(ray, center, n);
    if (!hit) continue;
    const double u = V3::dot(*hit - center, axes[i]) / L, v = V3::dot(*hit - center, axes[j]) / L;
    const double t = V3::dist(*hit, ray.origin);
    // The square is drawn with side 0.3 around 0.34, so from 0.19 to 0.49; the accepted range adds
    // 0.04 on every side. Where several squares line up, the one nearest the eye is taken.
    if (u > 0.15 && u < 0.53 && v > 0.15 && v < 0.53 && t < squareT) {
      squareT = t;
      square = h;
    }
  }
  if (!square.empty()) return square;
  const double arrowLen = (mode == "all" ? 1.3 : 1.0) * L;
  int best = -1;
  double bestD = tol;
  for (int k = 0; k < 3; ++k) {
    // An arrow pointing at the viewer has no length on screen to hold on to.
    if (std::abs(V3::dot(axes[k], ray.dir)) > 0.88) continue;
    auto s = axisParam(ray, center, axes[k]);
    // The stretch next to the centre is left to the centre ball, the negative half of the axis
    // never counts, and the tip gets 0.05 L of slack.
    if (!s || *s <= 0.15 * L || *s >= arrowLen + 0.05 * L) continue;
    const double d = rayPointDist(ray, center + axes[k] * std::clamp(*s, 0.0, arrowLen));
    if (d < bestD) {
      bestD = d;
      best = k;
    }
  }
  return best < 0 ? std::string() : std::string(axisName[best]);
}

// Reads the last letter, so "x" and "rx" both give 0. The name must not be empty, and anything
// other than x or y gives 2.
int Gizmo::axisOf(const std::string& h) const {
  const char c = h.back();
  return c == 'x' ? 0 : c == 'y' ? 1 : 2;
}

bool Gizmo::begin(const std::string& handle, const CameraRay& ray) {
  SceneObject* o = obj();
  RobotInstance* rb = e_.ctl.rb;
  if (handle.empty() || (!o && !rb)) return false;
  Drag d;
  d.handle = handle;
  d.obj = o;
  d.T0 = o ? o->mat() : rb->tcp(e_.ctl.ref.q);
  d.c0 = M4::getTranslation(d.T0);
  d.axes = o ? std::array<V3, 3>{V3{1, 0, 0}, V3{0, 1, 0}, V3{0, 0, 1}} : frameAxes(d.T0);
  d.depthLen = lenAt(d.c0);
  d.lastT = d.T0;
  if (o) {
    // The flag and the cleared vz apply to the main object and its followers alike; end() lowers
    // the flag again. Curves in the selection are not taken along.
    o->dragging = true;
    o->vz = 0;
    for (SceneObject* p : e_.sceneObjs.picked()) {
      if (p == o || p->type == "curve") continue;
      p->dragging = true;
      p->vz = 0;
      d.others.push_back({p, p->mat()});
    }
  }
  if (handle == "c") {
    d.n = camera_.forward();
    auto hit = planeHit(ray, d.c0, d.n);
    // The offset between the grabbed point and the centre is subtracted in each step, so the
    // object does not jump to the pointer on the first one.
    d.grab = hit ? *hit - d.c0 : V3{};
  } else if (isRot(handle)) {
    d.n = d.axes[axisOf(handle)];
    auto hit = planeHit(ray, d.c0, d.n);
    // Angles are counted from the grabbed direction. If the ray misses the plane, the arc's first
    // axis stands in for it.
    d.d0 = hit ? V3::normalize(*hit - d.c0) : d.axes[arcFrom[axisOf(handle)]];
  } else if (isPlane(handle)) {
    const auto [i, j] = planeAxes(handle);
    d.n = V3::cross(d.axes[i], d.axes[j]);
    auto hit = planeHit(ray, d.c0, d.n);
    d.grab = hit ? *hit - d.c0 : V3{};
  } else {
    d.s0 = axisParam(ray, d.c0, d.axes[axisOf(handle)]).value_or(0);
  }
  drag_ = std::move(d);
  readout_ = {};
  return true;
}

void Gizmo::setRows(double a, double b, bool rot, int ka, int kb, int count) {
  readout_.box.clear();
  const std::string unit(rot ? e_.units.angU() : e_.units.linU());
  auto conv = [&](double v) { return rot ? e_.units.ang(v) : e_.units.lin(v); };
  if (count >= 1) readout_.box.push_back({ka < 0 ? "" : axisLetter[ka], conv(a), unit, rot});
  if (count >= 2) readout_.box.push_back({axisLetter[kb], conv(b), unit, rot});
}

// Object moves are accepted without a check, so only a TCP drag can return false and reach the
// refusal branches of move().
bool Gizmo::apply(const M4& T) {
  Drag& d = *drag_;
  if (!d.obj) return e_.ctl.dragPose(T);
  const Pose p = matToPose(T);
  d.obj->xyz = p.xyz;
  d.obj->rpy = p.rpy;
  d.obj->vz = 0;
  e_.bus.emit(ev::objectMoved, d.obj);
  // The motion is taken from the drag's start and applied to each follower's start matrix, so
  // rounding does not build up over the steps.
  const M4 rel = T * matT(d.T0);
  for (Follower& f : d.others) {
    const Pose q = matToPose(rel * f.start);
    f.obj->xyz = q.xyz;
    f.obj->rpy = q.rpy;
    f.obj->vz = 0;
  }
  return true;
}

void Gizmo::move(const CameraRay& ray, bool fine) {
  if (!drag_) return;
  Drag& d = *drag_;
  const double k = fine ? 0.2 : 1;
  const Units& u = e_.units;
  const M4 R0 = matRot(d.T0);
  if (d.handle == "c") {
    const std::optional<V3> snapped = centreSnap ? centreSnap(ray, d.obj) : std::nullopt;
    auto hit = planeHit(ray, d.c0, d.n);
    if (!hit && !snapped) return;
    // A snapped centre goes exactly onto the point, wherever the grab began.
    const V3 pos = snapped ? *snapped : *hit - d.grab;
    if (apply(withTranslation(R0, pos))) {
      d.lastT = withTranslation(R0, pos);
      const V3 off = pos - d.c0;
      readout_.info = fmt(u.lin(V3::len(off)), 1) + " " + std::string(u.linU());
      readout_.box.clear();
      const std::string unit(u.linU());
      if (!snapped)
        for (int a = 0; a < 3; ++a) readout_.box.push_back({axisLetter[a], u.lin(V3::dot(off, d.axes[a])), unit, false});
      readout_.why.clear();
    } else if (hit) {
      // After a refusal the grab is measured again from the last accepted position, so moving the
      // pointer back acts at once instead of first retracing the refused distance.
      d.grab = *hit - M4::getTranslation(d.lastT);
      readout_.why = e_.ctl.dragWhy;
    }
  } else if (isRot(d.handle)) {
    auto hit = planeHit(ray, d.c0, d.n);
    // On the centre itself the pointer has no direction to measure an angle from.
    if (!hit || V3::dist(*hit, d.c0) < 1e-12) return;
    const V3 dir = V3::normalize(*hit - d.c0);
    // Signed angle from the start direction about n, within -pi to pi.
    const double raw = std::atan2(V3::dot(V3::cross(d.d0, dir), d.n), V3::dot(d.d0, dir));
    // Crossing the half turn: the drag keeps going rather than jumping back.
    if (raw - d.prevRaw > pi) --d.turns;
    // Going from 3.1 to -3.1 is a step of -6.2, so turns becomes 1 and the angle reads -3.1 + 6.28
    // = 3.18, slightly past the half turn.
    if (raw - d.prevRaw < -pi) ++d.turns;
    d.prevRaw = raw;
    const double angle = (raw + 2 * pi * d.turns) * k + d.bias;
    // The turn multiplies from the left, so it acts about the fixed axis n after the start
    // orientation, and the centre is put back at c0.
    const M4 T = withTranslation(axisAngleMat(d.n, angle) * R0, d.c0);
    if (apply(T)) {
      d.lastT = T;
      d.lastAngle = angle;
      readout_.info = fmt(u.ang(angle), 1) + std::string(u.angU());
      setRows(angle, 0, true, axisOf(d.handle), 0, 1);
      readout_.why.clear();
    } else {
      // If 0.5 was accepted and 0.7 is refused, the bias drops by 0.2, so the same pointer
      // position now yields 0.5 and turning back takes effect immediately. The plane and arrow
      // branches do the same with their own offsets.
      d.bias += d.lastAngle - angle;
      readout_.why = e_.ctl.dragWhy;
    }
  } else if (isPlane(d.handle)) {
    auto hit = planeHit(ray, d.c0, d.n);
    if (!hit) return;
    const V3 dv = ((*hit - d.c0) - d.grab) * k + d.planeBias;
    const M4 T = withTranslation(R0, d.c0 + dv);
    if (apply(T)) {
      d.lastT = T;
      d.lastVec = dv;
      const auto [i, j] = planeAxes(d.handle);
      readout_.info = fmt(u.lin(V3::len(dv)), 1) + " " + std::string(u.linU());
      setRows(V3::dot(dv, d.axes[i]), V3::dot(dv, d.axes[j]), false, i, j, 2);
      readout_.why.clear();
    } else {
      d.planeBias = d.planeBias + (d.lastVec - dv);
      readout_.why = e_.ctl.dragWhy;
    }
  } else if (isArrow(d.handle)) {
    const int a = axisOf(d.handle);
    auto s = axisParam(ray, d.c0, d.axes[a]);
    if (!s) return;
    // Distance along the axis since the grab: from s0 = 0.10 to 0.15 moves 0.05, or 0.01 with
    // fine.
    const double dist = (*s - d.s0) * k + d.bias;
    const M4 T = withTranslation(R0, d.c0 + d.axes[a] * dist);
    if (apply(T)) {
      d.lastT = T;
      d.lastD = dist;
      readout_.info = signedText(u.lin(dist), 1) + " " + std::string(u.linU());
      setRows(dist, 0, false, a, 0, 1);
      readout_.why.clear();
    } else {
      d.bias += d.lastD - dist;
      readout_.why = e_.ctl.dragWhy;
    }
  }
}

void Gizmo::end() {
  if (!drag_) return;
  if (drag_->obj) {
    // The flags are lowered before the reset, because the follower list lives in the Drag. The
    // event goes out afterwards, so its listeners already see dragging() as false.
    drag_->obj->dragging = false;
    for (Follower& f : drag_->others) f.obj->dragging = false;
    drag_.reset();
    e_.bus.emit(ev::scene);
    return;
  }
  drag_.reset();
}

void Gizmo::setFreehand(const std::string& m) {
  freehand = m == freehand ? "off" : m;
  on = freehand != "off";
  // In "tcp" mode place() shows nothing until tcpOn is set, so switching modes hides the gizmo
  // until a robot is chosen.
  tcpOn = false;
  mode = freehand == "rotate" ? "rotate" : "all";
  hover.clear();
  e_.bus.emit(ev::viewChanged);
  if (freehand == "tcp") e_.toast.show("Jog TCP: click a robot to show the gizmo at its TCP");
}

void Gizmo::setMode(const std::string& m) {
  mode = m;
  e_.bus.emit(ev::viewChanged);
}

void Gizmo::setSpace(const std::string& s) {
  space = s;
  e_.bus.emit(ev::viewChanged);
}

}  // namespace vantor
