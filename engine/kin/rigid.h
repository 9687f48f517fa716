#pragma once
// Kernels of the forward-kinematics pass. A matrix is four float columns; products and joint
// motions work a whole column at a time in 4-wide vector registers, and a joint motion touches
// only the columns it changes. The arithmetic stays in single precision, the precision frames are
// stored in.
#include <cmath>
#include <cstring>

#include "engine/core/mat4.h"
#include "engine/core/vec3.h"

namespace vantor {

namespace rigid {

typedef float Col __attribute__((vector_size(16)));

inline Col col(const M4& m, int c) {
  Col v;
  std::memcpy(&v, m.m.data() + 4 * c, sizeof v);
  return v;
}
inline void setCol(M4& m, int c, Col v) { std::memcpy(m.m.data() + 4 * c, &v, sizeof v); }

}  // namespace rigid

// sin and cos of a joint angle, good to about 1e-15: reduction by π/2 in two parts, then Taylor
// series on |r| ≤ π/4. Several times cheaper than the library call, which dominated forward
// kinematics; angles beyond ±1e5 (never a real joint) take the library path.
inline void sinCos(double v, double& s, double& c) {
  if (!(std::abs(v) < 1e5)) {
    s = std::sin(v);
    c = std::cos(v);
    return;
  }
  constexpr double kTwoOverPi = 0.63661977236758134308;
  constexpr double kPiO2Hi = 1.57079632673412561417;  // π/2 split so that k·kPiO2Hi is exact
  constexpr double kPiO2Lo = 6.07710050650619224932e-11;
  const double k = std::nearbyint(v * kTwoOverPi);
  const double r = (v - k * kPiO2Hi) - k * kPiO2Lo, r2 = r * r, r4 = r2 * r2, r8 = r4 * r4;
  // Both series in Estrin's form: pairs of terms in parallel instead of one long chain of products.
  const double s01 = 1 - r2 / 6, s23 = 1.0 / 120 - r2 / 5040, s45 = 1.0 / 362880 - r2 / 39916800,
               s67 = 1.0 / 6227020800 - r2 / 1307674368000.0;
  const double sr = r * ((s01 + r4 * s23) + r8 * (s45 + r4 * s67));
  const double c01 = 1 - r2 / 2, c23 = 1.0 / 24 - r2 / 720, c45 = 1.0 / 40320 - r2 / 3628800,
               c67 = 1.0 / 479001600 - r2 / 87178291200.0;
  const double cr = (c01 + r4 * c23) + r8 * (c45 + r4 * c67);
  switch (static_cast<long long>(k) & 3) {
    case 0: s = sr, c = cr; break;
    case 1: s = cr, c = -sr; break;
    case 2: s = -sr, c = -cr; break;
    default: s = -cr, c = sr; break;
  }
}

// out = a·b; out may alias neither a nor b.
inline void rigidMul(const M4& a, const M4& b, M4& out) {
  using namespace rigid;
  const Col a0 = col(a, 0), a1 = col(a, 1), a2 = col(a, 2), a3 = col(a, 3);
  const float* B = b.m.data();
  const Col o0 = a0 * B[0] + a1 * B[1] + a2 * B[2] + a3 * B[3];
  const Col o1 = a0 * B[4] + a1 * B[5] + a2 * B[6] + a3 * B[7];
  const Col o2 = a0 * B[8] + a1 * B[9] + a2 * B[10] + a3 * B[11];
  const Col o3 = a0 * B[12] + a1 * B[13] + a2 * B[14] + a3 * B[15];
  setCol(out, 0, o0);
  setCol(out, 1, o1);
  setCol(out, 2, o2);
  setCol(out, 3, o3);
}

// m = m·R(axis a, angle) for a principal axis a (0 = x, 1 = y, 2 = z), given cos and sin of the
// angle: only the two columns across the axis change.
inline void rotateAbout(M4& m, int a, float c, float s) {
  using namespace rigid;
  const int i = (a + 1) % 3, j = (a + 2) % 3;
  const Col u = col(m, i), v = col(m, j);
  setCol(m, i, u * c + v * s);
  setCol(m, j, v * c - u * s);
}

// out = f·R(axis a, angle), as rotateAbout but from f into out (which must not alias f).
inline void rotateInto(const M4& f, M4& out, int a, float c, float s) {
  using namespace rigid;
  const int i = (a + 1) % 3, j = (a + 2) % 3;
  const Col u = col(f, i), v = col(f, j);
  setCol(out, a, col(f, a));
  setCol(out, i, u * c + v * s);
  setCol(out, j, v * c - u * s);
  setCol(out, 3, col(f, 3));
}

// m = m·R(n, angle) for a unit axis n (Rodrigues), given cos and sin of the angle.
inline void rotateAbout(M4& m, const V3& n, double c, double s) {
  using namespace rigid;
  const double t = 1 - c;
  const float R[3][3] = {{float(t * n.x * n.x + c), float(t * n.x * n.y - s * n.z), float(t * n.x * n.z + s * n.y)},
                         {float(t * n.x * n.y + s * n.z), float(t * n.y * n.y + c), float(t * n.y * n.z - s * n.x)},
                         {float(t * n.x * n.z - s * n.y), float(t * n.y * n.z + s * n.x), float(t * n.z * n.z + c)}};
  const Col c0 = col(m, 0), c1 = col(m, 1), c2 = col(m, 2);
  for (int k = 0; k < 3; ++k) setCol(m, k, c0 * R[0][k] + c1 * R[1][k] + c2 * R[2][k]);
}

// m = m·T(n·v).
inline void translateAlong(M4& m, const V3& n, double v) {
  using namespace rigid;
  const Col t = col(m, 0) * float(n.x * v) + col(m, 1) * float(n.y * v) + col(m, 2) * float(n.z * v);
  setCol(m, 3, col(m, 3) + t);
}

}  // namespace vantor
