#pragma once
// Quaternions [x, y, z, w]: vector part first, scalar last.
#include "engine/core/vec3.h"

namespace vantor {

struct M4;

struct Q {
  double x = 0, y = 0, z = 0, w = 1;

  constexpr bool operator==(const Q&) const = default;

  static constexpr Q identity() { return {0, 0, 0, 1}; }
  // The axis is taken as given: callers pass unit axes.
  static Q fromAxisAngle(const V3& axis, double angle);
  // Hamilton product a⊗b: rotation b first, then a.
  static Q multiply(const Q& a, const Q& b);
  static constexpr Q conjugate(const Q& q) { return {-q.x, -q.y, -q.z, q.w}; }
  static Q normalize(const Q& q);
  // Shortest-arc interpolation; a and −a are the same rotation.
  static Q slerp(const Q& a, const Q& b, double t);
  static Q fromMat4(const M4& m);
  // R = Rz(rz)·Ry(ry)·Rx(rx).
  static Q fromEulerXYZ(double rx, double ry, double rz);
  // Plain conversion without the gimbal-lock rule of matToRpy; never used for stored poses.
  static V3 toEulerXYZ(const Q& q);
};

}  // namespace vantor
