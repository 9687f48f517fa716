#include "engine/core/pose.h"

#include <cmath>

namespace vantor {

namespace {

constexpr double kPi = std::numbers::pi;

// atan2 gives −π for a zero sine of negative sign; the stored range is (−π, π].
double halfOpen(double a) { return a == -kPi ? kPi : a; }

}  // namespace

M4 rpyToMat(const V3& rpy) {
  // Rz(yaw)·Ry(pitch)·Rx(roll) in closed form, formed in double and rounded once.
  double cr = std::cos(rpy.x), sr = std::sin(rpy.x);
  double cp = std::cos(rpy.y), sp = std::sin(rpy.y);
  double cy = std::cos(rpy.z), sy = std::sin(rpy.z);
  M4 r;
  r.m[0] = static_cast<float>(cy * cp);
  r.m[1] = static_cast<float>(sy * cp);
  r.m[2] = static_cast<float>(-sp);
  r.m[4] = static_cast<float>(cy * sp * sr - sy * cr);
  r.m[5] = static_cast<float>(sy * sp * sr + cy * cr);
  r.m[6] = static_cast<float>(cp * sr);
  r.m[8] = static_cast<float>(cy * sp * cr + sy * sr);
  r.m[9] = static_cast<float>(sy * sp * cr - cy * sr);
  r.m[10] = static_cast<float>(cp * cr);
  return r;
}

M4 poseMat(const V3& xyz, const V3& rpy) {
  M4 r = rpyToMat(rpy);
  r.m[12] = static_cast<float>(xyz.x);
  r.m[13] = static_cast<float>(xyz.y);
  r.m[14] = static_cast<float>(xyz.z);
  return r;
}

V3 matToRpy(const M4& m) {
  double r00 = m.at(0, 0), r01 = m.at(0, 1), r10 = m.at(1, 0), r11 = m.at(1, 1);
  double r20 = m.at(2, 0), r21 = m.at(2, 1), r22 = m.at(2, 2);
  double pitch = std::atan2(-r20, std::hypot(r21, r22));
  if (std::fabs(std::fabs(pitch) - kPi / 2) < 1e-6) {
    // Gimbal lock: roll and yaw turn about the same axis; all of it is reported as yaw.
    return {0, pitch, halfOpen(std::atan2(-r01, r11))};
  }
  return {halfOpen(std::atan2(r21, r22)), pitch, halfOpen(std::atan2(r10, r00))};
}

M4 matRot(const M4& m) {
  M4 r = m;
  r.m[12] = r.m[13] = r.m[14] = 0;
  return r;
}

M4 withTranslation(const M4& m, const V3& t) {
  M4 r = m;
  r.m[12] = static_cast<float>(t.x);
  r.m[13] = static_cast<float>(t.y);
  r.m[14] = static_cast<float>(t.z);
  return r;
}

M4 matT(const M4& m) {
  M4 r;
  for (int row = 0; row < 3; ++row)
    for (int col = 0; col < 3; ++col) r.m[col * 4 + row] = m.m[row * 4 + col];
  for (int row = 0; row < 3; ++row) {
    // (−Rᵀ·t)[row] = −(column row of R)·t
    const float* axis = &m.m[row * 4];
    double s = double(axis[0]) * m.m[12] + double(axis[1]) * m.m[13] + double(axis[2]) * m.m[14];
    r.m[12 + row] = static_cast<float>(-s);
  }
  return r;
}

V3 rotVec(const M4& m) {
  double m00 = m.at(0, 0), m01 = m.at(0, 1), m02 = m.at(0, 2);
  double m10 = m.at(1, 0), m11 = m.at(1, 1), m12 = m.at(1, 2);
  double m20 = m.at(2, 0), m21 = m.at(2, 1), m22 = m.at(2, 2);
  V3 v{m21 - m12, m02 - m20, m10 - m01};  // 2·sin(a)·axis
  double c = clamp((m00 + m11 + m22 - 1) / 2, -1, 1);
  // The angle from both its cosine and its sine: acos alone cannot resolve angles below about
  // 3e-4 rad on a float matrix, whose diagonal then rounds to exactly 1.
  double a = std::atan2(V3::len(v) / 2, c);
  if (a < 1e-9) return {};
  if (kPi - a < 1e-6) {
    // Near a half turn the antisymmetric part vanishes; the axis comes from the symmetric part.
    double xx = (m00 + 1) / 2, yy = (m11 + 1) / 2, zz = (m22 + 1) / 2;
    V3 axis;
    if (xx >= yy && xx >= zz) {
      double s = std::sqrt(xx);
      axis = {s, m01 / (2 * s), m02 / (2 * s)};
    } else if (yy >= zz) {
      double s = std::sqrt(yy);
      axis = {m01 / (2 * s), s, m12 / (2 * s)};
    } else {
      double s = std::sqrt(zz);
      axis = {m02 / (2 * s), m12 / (2 * s), s};
    }
    return V3::normalize(axis) * a;
  }
  return v * (a / (2 * std::sin(a)));
}

M4 axisAngleMat(const V3& axis, double angle) { return M4::fromQuat(Q::fromAxisAngle(V3::normalize(axis), angle)); }

}  // namespace vantor
