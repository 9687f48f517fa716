#include "engine/core/mat4.h"

#include <atomic>
#include <cmath>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace vantor {

namespace {

M4 fromDoubles(const double (&d)[16]) {
  M4 r;
  for (int i = 0; i < 16; ++i) r.m[i] = static_cast<float>(d[i]);
  return r;
}

// Column c of a·b is the combination of a's columns weighted by column c of b. Every float·float
// product is exact in double, so the only roundings are those of the running sums and the final one
// to float; a fused multiply-add therefore gives the same bits as a separate multiply and add, and
// both forms below agree exactly.
M4 multiplyPortable(const M4& a, const M4& b) {
  double ad[16];
  for (int i = 0; i < 16; ++i) ad[i] = a.m[i];
  M4 r;
  for (int c = 0; c < 4; ++c) {
    double b0 = b.m[c * 4], b1 = b.m[c * 4 + 1], b2 = b.m[c * 4 + 2], b3 = b.m[c * 4 + 3];
    for (int row = 0; row < 4; ++row) {
      double s = ad[row] * b0 + ad[4 + row] * b1 + ad[8 + row] * b2 + ad[12 + row] * b3;
      r.m[c * 4 + row] = static_cast<float>(s);
    }
  }
  return r;
}

using MultiplyFn = M4 (*)(const M4&, const M4&);

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
// Forward kinematics multiplies matrices for every link each frame; with four doubles per register a
// column of the product costs about what the same column costs in float arithmetic.
[[gnu::target("avx2,fma")]] M4 multiplyAvx2(const M4& a, const M4& b) {
  const __m256d a0 = _mm256_cvtps_pd(_mm_loadu_ps(&a.m[0]));
  const __m256d a1 = _mm256_cvtps_pd(_mm_loadu_ps(&a.m[4]));
  const __m256d a2 = _mm256_cvtps_pd(_mm_loadu_ps(&a.m[8]));
  const __m256d a3 = _mm256_cvtps_pd(_mm_loadu_ps(&a.m[12]));
  // b's columns are widened whole and stored, so each weight is a broadcast load rather than a shuffle.
  alignas(32) double bd[16];
  for (int c = 0; c < 4; ++c) _mm256_store_pd(&bd[c * 4], _mm256_cvtps_pd(_mm_loadu_ps(&b.m[c * 4])));
  M4 r;
  for (int c = 0; c < 4; ++c) {
    __m256d s = _mm256_mul_pd(a0, _mm256_broadcast_sd(&bd[c * 4]));
    s = _mm256_fmadd_pd(a1, _mm256_broadcast_sd(&bd[c * 4 + 1]), s);
    s = _mm256_fmadd_pd(a2, _mm256_broadcast_sd(&bd[c * 4 + 2]), s);
    s = _mm256_fmadd_pd(a3, _mm256_broadcast_sd(&bd[c * 4 + 3]), s);
    _mm_storeu_ps(&r.m[c * 4], _mm256_cvtpd_ps(s));
  }
  return r;
}

MultiplyFn pickMultiply() {
  __builtin_cpu_init();
  return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma") ? multiplyAvx2 : multiplyPortable;
}
#else
MultiplyFn pickMultiply() { return multiplyPortable; }
#endif

M4 multiplyFirstCall(const M4& a, const M4& b);

// The chosen form, picked on the first call. Constant-initialised, so it is valid even for callers in
// other static initialisers; every thread that races on the first call stores the same value.
std::atomic<MultiplyFn> multiplyImpl{multiplyFirstCall};

M4 multiplyFirstCall(const M4& a, const M4& b) {
  MultiplyFn f = pickMultiply();
  multiplyImpl.store(f, std::memory_order_relaxed);
  return f(a, b);
}

}  // namespace

M4 M4::multiply(const M4& a, const M4& b) { return multiplyImpl.load(std::memory_order_relaxed)(a, b); }

M4 M4::translate(double x, double y, double z) {
  M4 r;
  r.m[12] = static_cast<float>(x);
  r.m[13] = static_cast<float>(y);
  r.m[14] = static_cast<float>(z);
  return r;
}

M4 M4::scale(double x, double y, double z) {
  M4 r;
  r.m[0] = static_cast<float>(x);
  r.m[5] = static_cast<float>(y);
  r.m[10] = static_cast<float>(z);
  return r;
}

M4 M4::rotateX(double a) {
  float c = static_cast<float>(std::cos(a)), s = static_cast<float>(std::sin(a));
  M4 r;
  r.m[5] = c;
  r.m[6] = s;
  r.m[9] = -s;
  r.m[10] = c;
  return r;
}

M4 M4::rotateY(double a) {
  float c = static_cast<float>(std::cos(a)), s = static_cast<float>(std::sin(a));
  M4 r;
  r.m[0] = c;
  r.m[2] = -s;
  r.m[8] = s;
  r.m[10] = c;
  return r;
}

M4 M4::rotateZ(double a) {
  float c = static_cast<float>(std::cos(a)), s = static_cast<float>(std::sin(a));
  M4 r;
  r.m[0] = c;
  r.m[1] = s;
  r.m[4] = -s;
  r.m[5] = c;
  return r;
}

M4 M4::perspective(double fovy, double aspect, double near, double far) {
  double f = 1.0 / std::tan(fovy / 2);
  double invDepth = 1.0 / (near - far);
  double d[16] = {};
  d[0] = f / aspect;
  d[5] = f;
  d[10] = (far + near) * invDepth;
  d[11] = -1;
  d[14] = 2 * far * near * invDepth;
  return fromDoubles(d);
}

M4 M4::lookAt(const V3& eye, const V3& center, const V3& up) {
  V3 z = V3::normalize(eye - center);
  V3 x = V3::normalize(V3::cross(up, z));
  V3 y = V3::cross(z, x);
  double d[16] = {x.x, y.x, z.x, 0, x.y, y.y, z.y, 0, x.z, y.z, z.z, 0,
                  -V3::dot(x, eye), -V3::dot(y, eye), -V3::dot(z, eye), 1};
  return fromDoubles(d);
}

std::array<float, 9> M4::mat3(const M4& a) {
  return {a.m[0], a.m[1], a.m[2], a.m[4], a.m[5], a.m[6], a.m[8], a.m[9], a.m[10]};
}

M4 M4::invert(const M4& a) {
  double m[16];
  for (int i = 0; i < 16; ++i) m[i] = a.m[i];
  // Adjugate by cofactor expansion; the layout does not matter since inv(Aᵀ) = inv(A)ᵀ.
  double inv[16];
  inv[0] = m[5] * m[10] * m[15] - m[5] * m[11] * m[14] - m[9] * m[6] * m[15] + m[9] * m[7] * m[14] +
           m[13] * m[6] * m[11] - m[13] * m[7] * m[10];
  inv[4] = -m[4] * m[10] * m[15] + m[4] * m[11] * m[14] + m[8] * m[6] * m[15] - m[8] * m[7] * m[14] -
           m[12] * m[6] * m[11] + m[12] * m[7] * m[10];
  inv[8] = m[4] * m[9] * m[15] - m[4] * m[11] * m[13] - m[8] * m[5] * m[15] + m[8] * m[7] * m[13] +
           m[12] * m[5] * m[11] - m[12] * m[7] * m[9];
  inv[12] = -m[4] * m[9] * m[14] + m[4] * m[10] * m[13] + m[8] * m[5] * m[14] - m[8] * m[6] * m[13] -
            m[12] * m[5] * m[10] + m[12] * m[6] * m[9];
  inv[1] = -m[1] * m[10] * m[15] + m[1] * m[11] * m[14] + m[9] * m[2] * m[15] - m[9] * m[3] * m[14] -
           m[13] * m[2] * m[11] + m[13] * m[3] * m[10];
  inv[5] = m[0] * m[10] * m[15] - m[0] * m[11] * m[14] - m[8] * m[2] * m[15] + m[8] * m[3] * m[14] +
           m[12] * m[2] * m[11] - m[12] * m[3] * m[10];
  inv[9] = -m[0] * m[9] * m[15] + m[0] * m[11] * m[13] + m[8] * m[1] * m[15] - m[8] * m[3] * m[13] -
           m[12] * m[1] * m[11] + m[12] * m[3] * m[9];
  inv[13] = m[0] * m[9] * m[14] - m[0] * m[10] * m[13] - m[8] * m[1] * m[14] + m[8] * m[2] * m[13] +
            m[12] * m[1] * m[10] - m[12] * m[2] * m[9];
  inv[2] = m[1] * m[6] * m[15] - m[1] * m[7] * m[14] - m[5] * m[2] * m[15] + m[5] * m[3] * m[14] +
           m[13] * m[2] * m[7] - m[13] * m[3] * m[6];
  inv[6] = -m[0] * m[6] * m[15] + m[0] * m[7] * m[14] + m[4] * m[2] * m[15] - m[4] * m[3] * m[14] -
           m[12] * m[2] * m[7] + m[12] * m[3] * m[6];
  inv[10] = m[0] * m[5] * m[15] - m[0] * m[7] * m[13] - m[4] * m[1] * m[15] + m[4] * m[3] * m[13] +
            m[12] * m[1] * m[7] - m[12] * m[3] * m[5];
  inv[14] = -m[0] * m[5] * m[14] + m[0] * m[6] * m[13] + m[4] * m[1] * m[14] - m[4] * m[2] * m[13] -
            m[12] * m[1] * m[6] + m[12] * m[2] * m[5];
  inv[3] = -m[1] * m[6] * m[11] + m[1] * m[7] * m[10] + m[5] * m[2] * m[11] - m[5] * m[3] * m[10] -
           m[9] * m[2] * m[7] + m[9] * m[3] * m[6];
  inv[7] = m[0] * m[6] * m[11] - m[0] * m[7] * m[10] - m[4] * m[2] * m[11] + m[4] * m[3] * m[10] +
           m[8] * m[2] * m[7] - m[8] * m[3] * m[6];
  inv[11] = -m[0] * m[5] * m[11] + m[0] * m[7] * m[9] + m[4] * m[1] * m[11] - m[4] * m[3] * m[9] -
            m[8] * m[1] * m[7] + m[8] * m[3] * m[5];
  inv[15] = m[0] * m[5] * m[10] - m[0] * m[6] * m[9] - m[4] * m[1] * m[10] + m[4] * m[2] * m[9] +
            m[8] * m[1] * m[6] - m[8] * m[2] * m[5];
  double det = m[0] * inv[0] + m[1] * inv[4] + m[2] * inv[8] + m[3] * inv[12];
  if (std::fabs(det) < 1e-12) return identity();
  for (double& v : inv) v /= det;
  return fromDoubles(inv);
}

V3 M4::transformPoint(const M4& a, const V3& p) {
  return {a.m[0] * p.x + a.m[4] * p.y + a.m[8] * p.z + a.m[12],
          a.m[1] * p.x + a.m[5] * p.y + a.m[9] * p.z + a.m[13],
          a.m[2] * p.x + a.m[6] * p.y + a.m[10] * p.z + a.m[14]};
}

V3 M4::transformDirection(const M4& a, const V3& v) {
  return {a.m[0] * v.x + a.m[4] * v.y + a.m[8] * v.z, a.m[1] * v.x + a.m[5] * v.y + a.m[9] * v.z,
          a.m[2] * v.x + a.m[6] * v.y + a.m[10] * v.z};
}

M4 M4::fromQuat(const Q& q) {
  double x2 = q.x + q.x, y2 = q.y + q.y, z2 = q.z + q.z;
  double xx = q.x * x2, yx = q.y * x2, yy = q.y * y2;
  double zx = q.z * x2, zy = q.z * y2, zz = q.z * z2;
  double wx = q.w * x2, wy = q.w * y2, wz = q.w * z2;
  double d[16] = {1 - yy - zz, yx + wz, zx - wy, 0, yx - wz, 1 - xx - zz, zy + wx, 0,
                  zx + wy, zy - wx, 1 - xx - yy, 0, 0, 0, 0, 1};
  return fromDoubles(d);
}

}  // namespace vantor
