// Singular values of the Jacobian through the eigenvalues of its smaller Gram matrix.
#include <algorithm>
#include <cmath>
#include <functional>

#include "engine/kin/kinematics.h"

namespace vantor {

// Cyclic Jacobi on a copy of A, which must hold at least n × n values. Each rotation zeroes one
// off-diagonal pair and may refill others, so sweeps repeat until the squares above the diagonal
// sum to less than 1e-22, or 50 sweeps have run.
std::vector<double> jacobiEig(std::span<const double> A, int n) {
  std::vector<double> a(A.begin(), A.begin() + static_cast<size_t>(n) * n);
  auto at = [&](int r, int c) -> double& { return a[static_cast<size_t>(r) * n + c]; };
  for (int sweep = 0; sweep < 50; ++sweep) {
    double off = 0;
    for (int p = 0; p < n; ++p)
      for (int q = p + 1; q < n; ++q) off += at(p, q) * at(p, q);
    if (off < 1e-22) break;
    for (int p = 0; p < n; ++p) {
      for (int q = p + 1; q < n; ++q) {
        if (std::abs(at(p, q)) < 1e-30) continue;
        double theta = (at(q, q) - at(p, p)) / (2 * at(p, q));
        // The smaller root of t² + 2·theta·t − 1 = 0, which keeps the rotation within 45°. For
        // [[2, 1], [1, 2]] theta is 0 and t is 1, so the diagonal becomes 1 and 3.
        double t = (theta >= 0 ? 1.0 : -1.0) / (std::abs(theta) + std::sqrt(theta * theta + 1));
        double c = 1 / std::sqrt(t * t + 1), s = t * c;
        for (int k = 0; k < n; ++k) {
          double kp = at(k, p), kq = at(k, q);
          at(k, p) = c * kp - s * kq;
          at(k, q) = s * kp + c * kq;
        }
        for (int k = 0; k < n; ++k) {
          double pk = at(p, k), qk = at(q, k);
          at(p, k) = c * pk - s * qk;
          at(q, k) = s * pk + c * qk;
        }
      }
    }
  }
  std::vector<double> d(n);
  for (int i = 0; i < n; ++i) d[i] = at(i, i);
  return d;
}

std::vector<double> Kin::svd(std::span<const double> Jm, int n) {
  const int k = std::min(n, 6);
  std::vector<double> g(static_cast<size_t>(k) * k, 0.0);
  for (int i = 0; i < k; ++i)
    for (int j = 0; j < k; ++j) {
      double v = 0;
      // JᵀJ and JJᵀ share their nonzero eigenvalues, so the smaller one is enough and the result
      // has min(n, 6) values.
      if (n <= 6)
        for (int r = 0; r < 6; ++r) v += Jm[r * n + i] * Jm[r * n + j];
      else
        for (int c = 0; c < n; ++c) v += Jm[i * n + c] * Jm[j * n + c];
      g[i * k + j] = v;
    }
  std::vector<double> s = jacobiEig(g, k);
  // Rounding can leave a zero eigenvalue slightly negative, which would give NaN here.
  for (double& v : s) v = std::sqrt(std::max(v, 0.0));
  std::sort(s.begin(), s.end(), std::greater<>());
  return s;
}

}  // namespace vantor
