#pragma once
// Tolerance comparisons for the math value types, reporting which element differs.
#include <gtest/gtest.h>

#include "engine/core/math.h"

namespace vantor::test {

inline ::testing::AssertionResult m4Near(const M4& a, const M4& b, double tol) {
  for (int i = 0; i < 16; ++i)
    if (!(std::fabs(double(a.m[i]) - b.m[i]) <= tol))
      return ::testing::AssertionFailure() << "element " << i << " (row " << i % 4 << ", col " << i / 4
                                           << "): " << a.m[i] << " vs " << b.m[i];
  return ::testing::AssertionSuccess();
}

inline ::testing::AssertionResult v3Near(const V3& a, const V3& b, double tol) {
  if (std::fabs(a.x - b.x) <= tol && std::fabs(a.y - b.y) <= tol && std::fabs(a.z - b.z) <= tol)
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "[" << a.x << ", " << a.y << ", " << a.z << "] vs [" << b.x << ", "
                                       << b.y << ", " << b.z << "]";
}

// Same rotation part (the translation and the bottom row are not compared).
inline ::testing::AssertionResult rotationNear(const M4& a, const M4& b, double tol) {
  return m4Near(matRot(a), matRot(b), tol);
}

}  // namespace vantor::test
