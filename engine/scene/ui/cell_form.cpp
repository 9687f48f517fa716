/*
 * Builds the number options, padded rows and vector rows that the Cell panel is put together from.
 * The vector rows convert on the way in and out, so callers deal in metres and radians only.
 */
#include "engine/scene/ui/cell_form.h"

#include "engine/motion/ui/pad.h"

namespace vantor::cell_form {

NumOpts opts(double step, int dp, std::optional<double> lo, std::optional<double> hi, std::string suf, std::string title) {
  NumOpts o;
  o.step = step;
  o.dp = dp;
  o.min = lo;
  o.max = hi;
  o.suf = std::move(suf);
  o.title = std::move(title);
  return o;
}

QWidget* padded(std::initializer_list<QWidget*> rows) {
  Pad pad;
  for (QWidget* w : rows) pad.add(w);
  return pad.widget;
}

// An edit of one field hands set the whole vector, converted back to metres. The units are
// captured by reference and read again at the edit, so they must outlive the row.
QWidget* lengths(const F& f, const Units& u, const std::string& label, const V3& m, std::function<void(const V3&)> set) {
  VecOpts o;
  o.num.dp = u.linDp();
  o.pre = {"X", "Y", "Z"};
  return f.vrow(label, std::string(u.linU()),
                f.vec({u.lin(m.x), u.lin(m.y), u.lin(m.z)}, [&u, set](std::vector<double> v, std::size_t) {
                  set({u.linIn(v[0]), u.linIn(v[1]), u.linIn(v[2])});
                }, o));
}

QWidget* angles(const F& f, const Units& u, const std::string& label, const V3& rad, std::function<void(const V3&)> set) {
  VecOpts o;
  o.num.dp = 1;
  o.pre = {"R", "P", "Y"};
  return f.vrow(label, std::string(u.angU()),
                f.vec({u.ang(rad.x), u.ang(rad.y), u.ang(rad.z)}, [&u, set](std::vector<double> v, std::size_t) {
                  set({u.angIn(v[0]), u.angIn(v[1]), u.angIn(v[2])});
                }, o));
}

}  // namespace vantor::cell_form
