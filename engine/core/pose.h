#pragma once
// Angles and the pose conventions every stored pose follows: a pose {xyz, rpy} has the matrix
// T(xyz)·Rz(yaw)·Ry(pitch)·Rx(roll), the convention of URDF origins.
#include <algorithm>
#include <numbers>

#include "engine/core/mat4.h"

namespace vantor {

struct Pose {
  V3 xyz;  // metres
  V3 rpy;  // roll, pitch, yaw in radians
  constexpr bool operator==(const Pose&) const = default;
};

constexpr double deg(double r) { return r * 180.0 / std::numbers::pi; }
constexpr double rad(double d) { return d * std::numbers::pi / 180.0; }
// min(b, max(a, v)): when a > b the result is b.
constexpr double clamp(double v, double a, double b) { return std::min(b, std::max(a, v)); }

M4 rpyToMat(const V3& rpy);
M4 poseMat(const V3& xyz, const V3& rpy);
inline M4 poseMat(const Pose& p) { return poseMat(p.xyz, p.rpy); }
// [roll, pitch, yaw] with rpyToMat(matToRpy(m)) = rotation of m. At gimbal lock roll is 0 and the
// whole remaining turn goes into yaw. Every pose the engine stores is made through this.
V3 matToRpy(const M4& m);
inline Pose matToPose(const M4& m) { return {M4::getTranslation(m), matToRpy(m)}; }
// m with the translation set to zero.
M4 matRot(const M4& m);
// m with its translation replaced by t.
M4 withTranslation(const M4& m, const V3& t);
// Inverse of a rigid transform (Rᵀ, −Rᵀ·t); cheaper and better conditioned than M4::invert.
M4 matT(const M4& m);
// Rotation vector (unit axis × angle in radians) of the rotation part.
V3 rotVec(const M4& m);
// Rotation about a (normalised) axis; every revolute joint motion goes through this.
M4 axisAngleMat(const V3& axis, double angle);

}  // namespace vantor
