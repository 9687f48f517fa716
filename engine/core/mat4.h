#pragma once
// 4×4 transform matrices: 16 single-precision floats, column-major (row r, column c at c·4 + r).
// Values, not objects: every operation returns a new matrix. Sums are formed in double precision
// and rounded to float when stored. Per-frame code creates these freely, so nothing here allocates.
#include <array>

#include "engine/core/quat.h"
#include "engine/core/vec3.h"

namespace vantor {

struct M4 {
  std::array<float, 16> m{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};  // identity

  constexpr float operator[](int i) const { return m[i]; }
  constexpr float& operator[](int i) { return m[i]; }
  constexpr float at(int row, int col) const { return m[col * 4 + row]; }
  constexpr bool operator==(const M4&) const = default;

  static constexpr M4 identity() { return {}; }
  static constexpr M4 clone(const M4& a) { return a; }
  // a·b: transforming a point by the product applies b first, then a.
  static M4 multiply(const M4& a, const M4& b);
  // m0·m1·…, multiplied from the left to the right.
  template <class... Rest>
  static M4 multiplyAll(const M4& m0, const Rest&... rest) {
    M4 r = m0;
    ((r = multiply(r, rest)), ...);
    return r;
  }
  static M4 translate(double x, double y, double z);
  static M4 translate(const V3& t) { return translate(t.x, t.y, t.z); }
  static M4 scale(double x, double y, double z);
  static M4 rotateX(double a);
  static M4 rotateY(double a);
  static M4 rotateZ(double a);
  static M4 perspective(double fovy, double aspect, double near, double far);
  static M4 lookAt(const V3& eye, const V3& center, const V3& up);
  static constexpr V3 getTranslation(const M4& a) { return {a.m[12], a.m[13], a.m[14]}; }
  // Upper-left 3×3, column-major (normal matrices).
  static std::array<float, 9> mat3(const M4& a);
  // General inverse by cofactors; the identity when |det| < 1e-12. Rigid frames use matT instead.
  static M4 invert(const M4& a);
  static V3 transformPoint(const M4& a, const V3& p);
  static V3 transformDirection(const M4& a, const V3& v);
  // Rotation of q (not normalised first), translation zero.
  static M4 fromQuat(const Q& q);
};

inline M4 operator*(const M4& a, const M4& b) { return M4::multiply(a, b); }

}  // namespace vantor
