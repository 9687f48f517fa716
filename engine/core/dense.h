#pragma once
// Small dense matrices for the Jacobian solvers: flat row-major doubles (element (i, j) of an
// r×c matrix at i·c + j) with the dimensions passed beside them. Each operation has a form that
// writes into caller-owned storage, for the solvers' inner loops, and a returning form.
#include <span>
#include <vector>

namespace vantor {

struct GM {
  static std::vector<double> zeros(int r, int c);

  // A (ra×ca) · B (rb×cb); throws Error("dim mismatch") when ca ≠ rb. out holds ra·cb values
  // and must not alias A or B.
  static void mul(std::span<const double> a, int ra, int ca, std::span<const double> b, int rb, int cb,
                  std::span<double> out);
  static std::vector<double> mul(std::span<const double> a, int ra, int ca, std::span<const double> b, int rb,
                                 int cb);

  static void transpose(std::span<const double> a, int r, int c, std::span<double> out);
  static std::vector<double> transpose(std::span<const double> a, int r, int c);

  // A + λ²·I (A is n×n).
  static void addScaledIdentity(std::span<double> a, int n, double lambda2);
  static std::vector<double> addScaledIdentity(std::span<const double> a, int n, double lambda2);

  // Gauss–Jordan with partial pivoting; a pivot below 1e-12 in magnitude is replaced by 1e-12,
  // so a singular system gives large finite values rather than a failure. work holds n·n values.
  static void inverse(std::span<const double> a, int n, std::span<double> out, std::span<double> work);
  static std::vector<double> inverse(std::span<const double> a, int n);

  // A (r×c) · v (c values).
  static void mulVec(std::span<const double> a, int r, int c, std::span<const double> v, std::span<double> out);
  static std::vector<double> mulVec(std::span<const double> a, int r, int c, std::span<const double> v);
};

}  // namespace vantor
