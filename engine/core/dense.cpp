/*
 * Implements matrix products, transposes and Gauss–Jordan inversion over flat row-major storage.
 * The returning forms allocate a result and pass it to the form that writes into spans, so the
 * arithmetic stands in one place. Only the matrix product checks its dimensions; elsewhere the
 * caller must pass spans that hold as many values as the dimensions say.
 */
#include "engine/core/dense.h"

#include <cmath>
#include <utility>

#include "engine/core/error.h"

namespace vantor {

std::vector<double> GM::zeros(int r, int c) { return std::vector<double>(static_cast<size_t>(r) * c, 0.0); }

void GM::mul(std::span<const double> a, int ra, int ca, std::span<const double> b, int rb, int cb,
             std::span<double> out) {
  if (ca != rb) throw Error("dim mismatch");
  for (int i = 0; i < ra; ++i) {
    // Each row of out is cleared, then summed from scaled rows of b, so the inner loop walks both
    // in memory order.
    double* row = &out[static_cast<size_t>(i) * cb];
    for (int j = 0; j < cb; ++j) row[j] = 0;
    for (int k = 0; k < ca; ++k) {
      double f = a[static_cast<size_t>(i) * ca + k];
      const double* brow = &b[static_cast<size_t>(k) * cb];
      for (int j = 0; j < cb; ++j) row[j] += f * brow[j];
    }
  }
}

std::vector<double> GM::mul(std::span<const double> a, int ra, int ca, std::span<const double> b, int rb, int cb) {
  if (ca != rb) throw Error("dim mismatch");
  std::vector<double> out = zeros(ra, cb);
  mul(a, ra, ca, b, rb, cb, out);
  return out;
}

// In a 2×3 matrix, element (0, 2) moves from index 2 to index 2·2 + 0 = 4. If out shared storage
// with a, elements not yet moved would be overwritten.
void GM::transpose(std::span<const double> a, int r, int c, std::span<double> out) {
  for (int i = 0; i < r; ++i)
    for (int j = 0; j < c; ++j) out[static_cast<size_t>(j) * r + i] = a[static_cast<size_t>(i) * c + j];
}

std::vector<double> GM::transpose(std::span<const double> a, int r, int c) {
  std::vector<double> out = zeros(c, r);
  transpose(a, r, c, out);
  return out;
}

void GM::addScaledIdentity(std::span<double> a, int n, double lambda2) {
  for (int i = 0; i < n; ++i) a[static_cast<size_t>(i) * n + i] += lambda2;
}

std::vector<double> GM::addScaledIdentity(std::span<const double> a, int n, double lambda2) {
  std::vector<double> out(a.begin(), a.end());
  // The explicit span selects the in-place overload; a plain vector converts to both span types
  // and leaves the call ambiguous.
  addScaledIdentity(std::span<double>(out), n, lambda2);
  return out;
}

// The row operations that turn work into the identity turn out into the inverse. For [0 2; 4 0]
// the rows swap, then dividing by 4 and 2 leaves [0 0.25; 0.5 0] in out.
void GM::inverse(std::span<const double> a, int n, std::span<double> out, std::span<double> work) {
  const size_t nn = static_cast<size_t>(n) * n;
  for (size_t i = 0; i < nn; ++i) {
    work[i] = a[i];
    out[i] = 0;
  }
  for (int i = 0; i < n; ++i) out[static_cast<size_t>(i) * n + i] = 1;
  auto at = [n](std::span<double> m, int i, int j) -> double& { return m[static_cast<size_t>(i) * n + j]; };
  for (int col = 0; col < n; ++col) {
    int pivotRow = col;
    for (int r = col + 1; r < n; ++r)
      if (std::fabs(at(work, r, col)) > std::fabs(at(work, pivotRow, col))) pivotRow = r;
    if (pivotRow != col) {
      for (int j = 0; j < n; ++j) {
        std::swap(at(work, col, j), at(work, pivotRow, j));
        std::swap(at(out, col, j), at(out, pivotRow, j));
      }
    }
    // A vanishing pivot is replaced rather than reported: callers bound the large result by damping.
    double pivot = at(work, col, col);
    // The replacement goes back into work as well, so the division below makes the diagonal entry
    // exactly 1.
    if (std::fabs(pivot) < 1e-12) pivot = at(work, col, col) = 1e-12;
    for (int j = 0; j < n; ++j) {
      at(work, col, j) /= pivot;
      at(out, col, j) /= pivot;
    }
    for (int r = 0; r < n; ++r) {
      // Copied before the inner loop, which overwrites this entry when j reaches col.
      double f = at(work, r, col);
      if (r == col || f == 0) continue;
      for (int j = 0; j < n; ++j) {
        at(work, r, j) -= f * at(work, col, j);
        at(out, r, j) -= f * at(out, col, j);
      }
    }
  }
}

std::vector<double> GM::inverse(std::span<const double> a, int n) {
  std::vector<double> out = zeros(n, n), work = zeros(n, n);
  inverse(a, n, out, work);
  return out;
}

// out must not share storage with v, since every later row still reads the whole of v.
void GM::mulVec(std::span<const double> a, int r, int c, std::span<const double> v, std::span<double> out) {
  for (int i = 0; i < r; ++i) {
    double s = 0;
    for (int j = 0; j < c; ++j) s += a[static_cast<size_t>(i) * c + j] * v[j];
    out[i] = s;
  }
}

std::vector<double> GM::mulVec(std::span<const double> a, int r, int c, std::span<const double> v) {
  std::vector<double> out(static_cast<size_t>(r), 0.0);
  mulVec(a, r, c, v, out);
  return out;
}

}  // namespace vantor
