/*
 * Composes and interpolates rotation quaternions and converts them from axis-angle, matrix and
 * Euler form and back to Euler angles. Every function is stateless and works on values. Matrix and
 * Euler conversion and slerp finish with normalize, so rounding does not build up in their
 * results. fromAxisAngle and multiply skip that step: their result has unit length only as far as
 * their inputs do.
 */
#include "engine/core/quat.h"

#include <cmath>

#include "engine/core/mat4.h"

namespace vantor {

namespace {

double dot4(const Q& a, const Q& b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }

}  // namespace

Q Q::fromAxisAngle(const V3& axis, double angle) {
  double s = std::sin(angle / 2);
  return {axis.x * s, axis.y * s, axis.z * s, std::cos(angle / 2)};
}

Q Q::multiply(const Q& a, const Q& b) {
  return {a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y, a.w * b.y - a.x * b.z + a.y * b.w + a.z * b.x,
          a.w * b.z + a.x * b.y - a.y * b.x + a.z * b.w, a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z};
}

Q Q::normalize(const Q& q) {
  double n = std::sqrt(dot4(q, q));
  // A zero quaternion is scaled by 1e9 instead of dividing by zero, so it comes back as zeros, not
  // NaN.
  double inv = 1.0 / (n == 0 ? 1e-9 : n);
  return {q.x * inv, q.y * inv, q.z * inv, q.w * inv};
}

Q Q::slerp(const Q& a, const Q& b, double t) {
  double cosw = dot4(a, b);
  Q c = b;
  if (cosw < 0) {  // shortest arc: b and −b are the same rotation
    c = {-b.x, -b.y, -b.z, -b.w};
    cosw = -cosw;
  }
  double wa = 1 - t, wb = t;
  // Below about 0.0014 rad sin(omega) nears zero, so the linear weights stay and normalize
  // restores the length. The test also keeps a cosw rounded above 1 away from acos.
  if (1 - cosw > 1e-6) {
    double omega = std::acos(cosw);
    double s = std::sin(omega);
    wa = std::sin((1 - t) * omega) / s;
    wb = std::sin(t * omega) / s;
  }
  return normalize({a.x * wa + c.x * wb, a.y * wa + c.y * wb, a.z * wa + c.z * wb, a.w * wa + c.w * wb});
}

Q Q::fromMat4(const M4& m) {
  double m00 = m.at(0, 0), m01 = m.at(0, 1), m02 = m.at(0, 2);
  double m10 = m.at(1, 0), m11 = m.at(1, 1), m12 = m.at(1, 2);
  double m20 = m.at(2, 0), m21 = m.at(2, 1), m22 = m.at(2, 2);
  double trace = m00 + m11 + m22;
  Q q;
  // Each branch takes the root for a component that is well away from zero and divides the others
  // by it. Identity: trace 3, s 0.25, w 1. Half turn about x: trace -1, so the next branch gives s
  // 4, x 1.
  if (trace > 0) {
    double s = 0.5 / std::sqrt(trace + 1);
    q = {(m21 - m12) * s, (m02 - m20) * s, (m10 - m01) * s, 0.25 / s};
  } else if (m00 > m11 && m00 > m22) {
    double s = 2 * std::sqrt(1 + m00 - m11 - m22);
    q = {0.25 * s, (m01 + m10) / s, (m02 + m20) / s, (m21 - m12) / s};
  } else if (m11 > m22) {
    double s = 2 * std::sqrt(1 + m11 - m00 - m22);
    q = {(m01 + m10) / s, 0.25 * s, (m12 + m21) / s, (m02 - m20) / s};
  } else {
    double s = 2 * std::sqrt(1 + m22 - m00 - m11);
    q = {(m02 + m20) / s, (m12 + m21) / s, 0.25 * s, (m10 - m01) / s};
  }
  return normalize(q);
}

Q Q::fromEulerXYZ(double rx, double ry, double rz) {
  Q qx = fromAxisAngle({1, 0, 0}, rx);
  Q qy = fromAxisAngle({0, 1, 0}, ry);
  Q qz = fromAxisAngle({0, 0, 1}, rz);
  return normalize(multiply(qz, multiply(qy, qx)));
}

V3 Q::toEulerXYZ(const Q& q) {
  // The needed matrix entries, formed in double (the same expressions as M4::fromQuat).
  double r00 = 1 - 2 * (q.y * q.y + q.z * q.z);
  double r10 = 2 * (q.x * q.y + q.w * q.z);
  double r20 = 2 * (q.x * q.z - q.w * q.y);
  double r21 = 2 * (q.y * q.z + q.w * q.x);
  double r22 = 1 - 2 * (q.x * q.x + q.y * q.y);
  return {std::atan2(r21, r22), std::atan2(-r20, std::sqrt(r21 * r21 + r22 * r22)), std::atan2(r10, r00)};
}

}  // namespace vantor
