/*
 * Turns orbit angles, radius and target into the eye position and the view and projection
 * matrices, and maps between view pixels and the world. animateTo records a start and an end
 * state; update blends between them on the clock, overwriting the public values, then builds the
 * matrices from the result. ray and project read viewProj and the view size, so they answer for
 * the last update, not for angles changed since.
 */
#include "engine/render/camera.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace vantor {

double wrapAngle(double a) { return std::atan2(std::sin(a), std::cos(a)); }

V3 Camera::eyeNow() const {
  return target + radius * V3{std::cos(el) * std::cos(az), std::cos(el) * std::sin(az), std::sin(el)};
}

V3 Camera::up() const { return {-std::cos(az) * std::sin(el), -std::sin(az) * std::sin(el), std::cos(el)}; }

V3 Camera::forward() const {
  return -V3{std::cos(el) * std::cos(az), std::cos(el) * std::sin(az), std::sin(el)};
}

double Camera::nearPlane() const { return std::max(0.002, radius * 0.01); }

double Camera::farPlane() const { return radius * 60 + 20; }

void Camera::update(double a) {
  aspect = a;
  if (anim_) {
    double u = std::min(1.0, (clock_.nowMs() - anim_->start) / anim_->duration);
    // Smoothstep: the move starts and ends at zero speed. A quarter of the time in, s is 0.0625 ·
    // 2.5 = 0.156.
    double s = u * u * (3 - 2 * u);
    az = anim_->az0 + s * anim_->daz;
    el = anim_->el0 + s * anim_->del;
    radius = anim_->r0 + s * (anim_->r1 - anim_->r0);
    target = V3::lerp(anim_->t0, anim_->t1, s);
    if (u >= 1) anim_.reset();
  }
  el = wrapAngle(el);
  radius = std::clamp(radius, MIN_R, MAX_R);
  eye = eyeNow();
  view = M4::lookAt(eye, target, up());
  double near = nearPlane(), far = farPlane();
  double fovRad = fov * std::numbers::pi / 180;
  if (ortho) {
    // Depth runs from far in front of the eye to far behind it: nothing close to the eye is clipped.
    double hh = radius * std::tan(fovRad / 2), ww = hh * aspect;
    proj = M4::scale(1 / ww, 1 / hh, -1 / far);
  } else {
    proj = M4::perspective(fovRad, aspect, near, far);
  }
  viewProj = proj * view;
}

void Camera::animateTo(const CameraGoal& goal, std::optional<double> ms) {
  Anim a;
  a.start = clock_.nowMs();
  a.duration = std::max(ms.value_or(DEFAULT_ANIM_MS), 1e-6);
  a.az0 = az;
  a.el0 = el;
  a.r0 = radius;
  a.t0 = target;
  // The wrapped difference takes the shorter way round: from az 3 to -3 it turns by +0.283, not by
  // -6.
  a.daz = wrapAngle(goal.az.value_or(az) - az);
  a.del = wrapAngle(goal.el.value_or(el) - el);
  a.r1 = goal.radius.value_or(radius);
  a.t1 = goal.target.value_or(target);
  anim_ = a;
}

CameraRay Camera::ray(double x, double y) const {
  double nx = 2 * x / width - 1, ny = 1 - 2 * y / height;
  M4 inv = M4::invert(viewProj);
  auto unproject = [&](double nz) {
    double p[4];
    for (int r = 0; r < 4; ++r) p[r] = inv.at(r, 0) * nx + inv.at(r, 1) * ny + inv.at(r, 2) * nz + inv.at(r, 3);
    return V3{p[0] / p[3], p[1] / p[3], p[2] / p[3]};
  };
  // The origin is the unprojected point at clip depth -1, not the eye.
  V3 a = unproject(-1), b = unproject(1);
  return {a, V3::normalize(b - a)};
}

ScreenPoint Camera::project(const V3& p) const {
  double c[4];
  for (int r = 0; r < 4; ++r)
    c[r] = viewProj.at(r, 0) * p.x + viewProj.at(r, 1) * p.y + viewProj.at(r, 2) * p.z + viewProj.at(r, 3);
  ScreenPoint s;
  s.w = c[3];
  // Keeps the division finite for a point in the eye's plane; s.w still reports the true 0.
  double w = c[3] == 0 ? 1e-12 : c[3];
  s.x = (c[0] / w * 0.5 + 0.5) * width;
  s.y = (0.5 - c[1] / w * 0.5) * height;
  return s;
}

}  // namespace vantor
