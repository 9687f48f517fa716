#pragma once
// Pieces the loaders use to fill a soup in one pass: the flat normal of one triangle, a running
// bounding box (so a loader that touches each corner once can do both on the way) and allocation of
// the large arrays.
#include <array>
#include <cmath>
#include <limits>
#include <vector>

#include "engine/core/huge_pages.h"

namespace vantor::meshbuild {

// (b − a) × (c − a) normalised for the triangle t (9 floats); the zero vector for a degenerate (or non-finite)
// triangle. Single precision is plenty for a shading normal and keeps the per-triangle square root cheap. All three
// corners get it; written from registers, not copied back from memory.
inline void triangleNormal(const float* t, float* out) {
  float ux = t[3] - t[0], uy = t[4] - t[1], uz = t[5] - t[2];
  float vx = t[6] - t[0], vy = t[7] - t[1], vz = t[8] - t[2];
  float nx = uy * vz - uz * vy, ny = uz * vx - ux * vz, nz = ux * vy - uy * vx;
  float len = std::sqrt(nx * nx + ny * ny + nz * nz);
  float s = len > 0 && len <= std::numeric_limits<float>::max() ? 1.0f / len : 0.0f;
  nx *= s, ny *= s, nz *= s;
  out[0] = out[3] = out[6] = nx;
  out[1] = out[4] = out[7] = ny;
  out[2] = out[5] = out[8] = nz;
}

// Per-axis minimum and maximum of the corners added; NaN coordinates are passed over.
class BoundsAccumulator {
public:
  void add(const float* p) {
    lo0_ = p[0] < lo0_ ? p[0] : lo0_, hi0_ = p[0] > hi0_ ? p[0] : hi0_;
    lo1_ = p[1] < lo1_ ? p[1] : lo1_, hi1_ = p[1] > hi1_ ? p[1] : hi1_;
    lo2_ = p[2] < lo2_ ? p[2] : lo2_, hi2_ = p[2] > hi2_ ? p[2] : hi2_;
  }
  // Zero on an axis that saw no number at all (an empty soup).
  std::array<float, 3> min() const { return {seen(lo0_, hi0_, lo0_), seen(lo1_, hi1_, lo1_), seen(lo2_, hi2_, lo2_)}; }
  std::array<float, 3> max() const { return {seen(lo0_, hi0_, hi0_), seen(lo1_, hi1_, hi1_), seen(lo2_, hi2_, hi2_)}; }

private:
  static constexpr float kInf = std::numeric_limits<float>::infinity();
  float lo0_ = kInf, lo1_ = kInf, lo2_ = kInf, hi0_ = -kInf, hi1_ = -kInf, hi2_ = -kInf;
  static float seen(float lo, float hi, float v) { return lo > hi ? 0.0f : v; }
};

// v.reserve(n) for an array of robot-mesh size, asked to use huge pages before it is first touched.
template <class T>
void reserveLarge(std::vector<T>& v, size_t n) {
  v.reserve(n);
  if (v.empty()) adviseHugePages(v.data(), n * sizeof(T));
}

template <class T>
void resizeLarge(std::vector<T>& v, size_t n) {
  reserveLarge(v, n);
  v.resize(n);
}

}  // namespace vantor::meshbuild
