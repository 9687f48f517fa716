#pragma once
// Reading numpy arguments: one row or a batch of rows of a fixed width, every value finite; and
// making the arrays the module answers.
#include <string>
#include <vector>

#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>

namespace vantor::py {

namespace pyb = pybind11;
using Array = pyb::array_t<double, pyb::array::c_style | pyb::array::forcecast>;

// Rows of `width` numbers (rows of a width×width matrix when square), from shape (width,) or
// (N, width) (square: (width, width) or (N, width, width)). ValueError naming what for another shape,
// for values that are not numbers or not finite.
struct Rows {
  Array data;
  size_t n = 0;       // rows
  size_t size = 0;    // numbers per row
  bool batch = false; // given with the leading N
  const double* row(size_t i) const { return data.data() + i * size; }
};
Rows rowsOf(const pyb::object& value, size_t width, const std::string& what, bool square = false);

// A new array of the given shape; batch false drops the leading dimension.
Array newArray(size_t n, std::vector<pyb::ssize_t> inner, bool batch);

}  // namespace vantor::py
