/*
 * Supplies the vector arithmetic as static functions on a plain value type, with operators that
 * forward to them. Nothing is modified in place except through the non-const index operator; each
 * operation returns a new vector.
 */
#pragma once
// 3-vectors of doubles; also used for points. Plain values, no heap.
#include <cmath>

namespace vantor {

struct V3 {
  double x = 0, y = 0, z = 0;

  // Any index other than 0 or 1 reads z, so there is no range check.
  constexpr double operator[](int i) const { return i == 0 ? x : i == 1 ? y : z; }
  constexpr double& operator[](int i) { return i == 0 ? x : i == 1 ? y : z; }
  // Exact comparison per component, without a tolerance: values that differ only by rounding are
  // unequal, and NaN equals nothing.
  constexpr bool operator==(const V3&) const = default;

  static constexpr V3 add(const V3& a, const V3& b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
  static constexpr V3 sub(const V3& a, const V3& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
  static constexpr V3 scale(const V3& a, double s) { return {a.x * s, a.y * s, a.z * s}; }
  static constexpr double dot(const V3& a, const V3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
  // Right-handed: x cross y gives z, and swapping the arguments flips the sign.
  static constexpr V3 cross(const V3& a, const V3& b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
  }
  static double len(const V3& a) { return std::sqrt(dot(a, a)); }
  // A zero vector stays zero: the length is replaced by 1e-9 when it is zero.
  static V3 normalize(const V3& a) {
    double l = len(a);
    return scale(a, 1.0 / (l == 0 ? 1e-9 : l));
  }
  // t is not clamped, so values outside 0 to 1 extrapolate: from 2 to 4, t = 1.5 gives 5.
  static constexpr V3 lerp(const V3& a, const V3& b, double t) { return add(a, scale(sub(b, a), t)); }
  static double dist(const V3& a, const V3& b) { return len(sub(a, b)); }
};

constexpr V3 operator+(const V3& a, const V3& b) { return V3::add(a, b); }
constexpr V3 operator-(const V3& a, const V3& b) { return V3::sub(a, b); }
constexpr V3 operator-(const V3& a) { return {-a.x, -a.y, -a.z}; }
constexpr V3 operator*(const V3& a, double s) { return V3::scale(a, s); }
constexpr V3 operator*(double s, const V3& a) { return V3::scale(a, s); }

}  // namespace vantor
