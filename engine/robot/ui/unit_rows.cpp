/*
 * Shows a stored SI vector as three number boxes in the user's units and converts edits back. Both
 * public rows pass unitRow a pair of opposite converters.
 */
#include "engine/robot/ui/unit_rows.h"

#include "engine/shell/form.h"
#include "engine/shell/vec_box.h"

namespace vantor {

namespace {

// shown and stored convert one component; units are read when the row is drawn, as the row is
// drawn again whenever they change.
QWidget* unitRow(const F& f, const std::string& label, const std::string& unit, int dp, const V3& v,
                 const std::function<double(double)>& shown, const std::function<double(double)>& stored,
                 std::function<void(V3)> set, std::vector<std::string> names) {
  VecOpts o;
  o.num.dp = dp;
  o.pre = std::move(names);
  // The boxes report all three numbers on an edit, so set receives a complete vector even when one
  // component changed.
  return f.vrow(label, unit, f.vec({shown(v.x), shown(v.y), shown(v.z)}, [set = std::move(set), stored](std::vector<double> x, std::size_t) {
    set({stored(x[0]), stored(x[1]), stored(x[2])});
  }, o));
}

}  // namespace

QWidget* lengthRow(const F& f, const Units& u, const std::string& label, const V3& v, std::function<void(V3)> set,
                   std::vector<std::string> names) {
  // The converters copy u, because the edit callback runs long after this call has returned and
  // must convert back with the units the row was drawn in.
  return unitRow(f, label, std::string(u.linU()), u.linDp(), v, [u](double m) { return u.lin(m); },
                 [u](double d) { return u.linIn(d); }, std::move(set), std::move(names));
}

QWidget* angleRow(const F& f, const Units& u, const std::string& label, const V3& v, std::function<void(V3)> set,
                  std::vector<std::string> names) {
  return unitRow(f, label, std::string(u.angU()), 2, v, [u](double r) { return u.ang(r); },
                 [u](double d) { return u.angIn(d); }, std::move(set), std::move(names));
}

}  // namespace vantor
