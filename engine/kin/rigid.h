#pragma once
// Rigid-transform kernels of the forward-kinematics pass. Link frames are rigid (bottom row
// 0 0 0 1), so products skip the bottom row and joint motions touch only the columns they change;
// the arithmetic stays in single precision, the precision the frames are stored in.
#include <cmath>

#include "engine/core/mat4.h"
#include "engine/core/vec3.h"

namespace vantor {

// out = a·b for rigid a and b; out must not alias a or b.
inline void rigidMul(const M4& a, const M4& b, M4& out) {
  const float* A = a.m.data();
  const float* B = b.m.data();
  float* O = out.m.data();
  for (int c = 0; c < 4; ++c) {
    const float b0 = B[c * 4], b1 = B[c * 4 + 1], b2 = B[c * 4 + 2];
    for (int r = 0; r < 3; ++r) O[c * 4 + r] = A[r] * b0 + A[4 + r] * b1 + A[8 + r] * b2;
    O[c * 4 + 3] = 0;
  }
  for (int r = 0; r < 3; ++r) O[12 + r] += A[12 + r];
  O[15] = 1;
}

// m = m·R(axis a, angle) for a principal axis a (0 = x, 1 = y, 2 = z): only two columns change.
inline void rotateAbout(M4& m, int a, double angle) {
  const float c = static_cast<float>(std::cos(angle)), s = static_cast<float>(std::sin(angle));
  const int i = (a + 1) % 3, j = (a + 2) % 3;  // R: col i' = c·col i + s·col j, col j' = −s·col i + c·col j
  float* M = m.m.data();
  for (int r = 0; r < 3; ++r) {
    const float u = M[i * 4 + r], v = M[j * 4 + r];
    M[i * 4 + r] = c * u + s * v;
    M[j * 4 + r] = c * v - s * u;
  }
}

// m = m·R(n, angle) for a unit axis n (Rodrigues).
inline void rotateAbout(M4& m, const V3& n, double angle) {
  const double c = std::cos(angle), s = std::sin(angle), t = 1 - c;
  const double R[3][3] = {{t * n.x * n.x + c, t * n.x * n.y - s * n.z, t * n.x * n.z + s * n.y},
                          {t * n.x * n.y + s * n.z, t * n.y * n.y + c, t * n.y * n.z - s * n.x},
                          {t * n.x * n.z - s * n.y, t * n.y * n.z + s * n.x, t * n.z * n.z + c}};
  float* M = m.m.data();
  float col[3][3];
  for (int k = 0; k < 3; ++k)
    for (int r = 0; r < 3; ++r) col[k][r] = M[k * 4 + r];
  for (int cc = 0; cc < 3; ++cc)
    for (int r = 0; r < 3; ++r)
      M[cc * 4 + r] = static_cast<float>(col[0][r] * R[0][cc] + col[1][r] * R[1][cc] + col[2][r] * R[2][cc]);
}

// m = m·T(n·v).
inline void translateAlong(M4& m, const V3& n, double v) {
  float* M = m.m.data();
  for (int r = 0; r < 3; ++r)
    M[12 + r] += static_cast<float>((M[r] * n.x + M[4 + r] * n.y + M[8 + r] * n.z) * v);
}

}  // namespace vantor
