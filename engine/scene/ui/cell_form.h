#pragma once
// Small form pieces the Cell panel's parts share: number options in one call, loose rows in a pad,
// and the pose fields in the length and angle units.
#include <functional>
#include <initializer_list>
#include <optional>
#include <string>

#include "engine/core/pose.h"
#include "engine/core/units.h"
#include "engine/shell/form.h"

class QWidget;

namespace vantor::cell_form {

NumOpts opts(double step, int dp, std::optional<double> lo, std::optional<double> hi, std::string suf,
             std::string title = {});
QWidget* padded(std::initializer_list<QWidget*> rows);
// A labelled X, Y, Z row in the length unit; set gets metres.
QWidget* lengths(const F& f, const Units& u, const std::string& label, const V3& m, std::function<void(const V3&)> set);
// A labelled R, P, Y row in the angle unit; set gets radians.
QWidget* angles(const F& f, const Units& u, const std::string& label, const V3& rad, std::function<void(const V3&)> set);

}  // namespace vantor::cell_form
