/*
 * Turns a Python argument into a checked block of doubles and allocates the arrays that answer it.
 * The checks run in the order conversion, shape, finiteness, so later code can walk the rows by
 * raw pointer. The batch flag found here goes back into newArray, so a single row in gives a
 * result without a leading dimension.
 */
#include "python/src/arrays.h"

#include <cmath>

namespace vantor::py {
namespace {

std::string shapeText(const pyb::array& a) {
  std::string s = "(";
  for (pyb::ssize_t i = 0; i < a.ndim(); ++i) s += (i ? ", " : "") + std::to_string(a.shape(i));
  return s + (a.ndim() == 1 ? ",)" : ")");
}

}  // namespace

Rows rowsOf(const pyb::object& value, size_t width, const std::string& what, bool square) {
  const std::string w = std::to_string(width);
  const std::string one = square ? "(" + w + ", " + w + ")" : "(" + w + ",)";
  const std::string many = square ? "(N, " + w + ", " + w + ")" : "(N, " + w + ")";
  Rows r;
  try {
    r.data = Array::ensure(value);
  } catch (const pyb::error_already_set&) {
    r.data = Array();
  }
  if (!r.data) throw pyb::value_error(what + " must be an array of numbers");
  const pyb::ssize_t W = static_cast<pyb::ssize_t>(width);
  const int base = square ? 2 : 1;
  // The ndim test must come first, since shape() throws for an axis that does not exist, as on a
  // scalar.
  const bool inner = r.data.ndim() >= base && r.data.shape(r.data.ndim() - 1) == W &&
                     (!square || r.data.shape(r.data.ndim() - 2) == W);
  if (!inner || (r.data.ndim() != base && r.data.ndim() != base + 1))
    throw pyb::value_error(what + " must have shape " + one + " or " + many + ", got " + shapeText(r.data));
  r.batch = r.data.ndim() == base + 1;
  r.n = r.batch ? static_cast<size_t>(r.data.shape(0)) : 1;
  r.size = square ? width * width : width;
  const double* p = r.data.data();
  // The array is contiguous, so one index covers every row: with size 7, i = 16 belongs to entry
  // 2.
  for (size_t i = 0; i < r.n * r.size; ++i)
    if (!std::isfinite(p[i]))
      throw pyb::value_error(what + " holds a value that is not a finite number" +
                             (r.batch ? " (entry " + std::to_string(i / r.size) + ")" : std::string()));
  return r;
}

Array newArray(size_t n, std::vector<pyb::ssize_t> inner, bool batch) {
  if (batch) inner.insert(inner.begin(), static_cast<pyb::ssize_t>(n));
  return Array(inner);
}

}  // namespace vantor::py
