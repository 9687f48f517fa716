/*
 * Rejects points too close or too nearly in line before building the axes, so no near-zero vector
 * is normalized.
 */
#include "engine/motion/frame_from3.h"

namespace vantor {

Frame3 frameFrom3(const std::optional<V3>& o, const std::optional<V3>& x, const std::optional<V3>& y) {
  if (!o || !x || !y) return {};
  const V3 a = *x - *o, b = *y - *o;
  if (V3::len(a) < 0.001) return {std::nullopt, "Points 1 and 2 are less than 1 mm apart."};
  if (V3::len(b) < 0.001) return {std::nullopt, "Points 1 and 3 are less than 1 mm apart."};
  const V3 n = V3::cross(a, b);
  // The cross product's length is |a||b| sin of the angle between them, so the limit is about
  // 0.06° at any distance between the points.
  if (V3::len(n) < 0.001 * V3::len(a) * V3::len(b)) return {std::nullopt, "The three points are in a line, so the plane is undefined."};
  const V3 X = V3::normalize(a), Z = V3::normalize(n), Y = V3::cross(Z, X);
  // Column-major: the axes are the first three columns, the origin the fourth.
  M4 M;
  for (int r = 0; r < 3; ++r) {
    M[r] = static_cast<float>(X[r]);
    M[4 + r] = static_cast<float>(Y[r]);
    M[8 + r] = static_cast<float>(Z[r]);
    M[12 + r] = static_cast<float>((*o)[r]);
  }
  return {M, {}};
}

}  // namespace vantor
