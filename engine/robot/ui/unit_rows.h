#pragma once
// Three-box rows of the robot editors that show SI vectors in display units: lengths (the unit's
// decimals) and angles (2 decimals). The callback gets the edited vector back in metres or radians.
#include <functional>
#include <string>
#include <vector>

#include "engine/core/units.h"
#include "engine/core/vec3.h"

class QWidget;

namespace vantor {

class F;

QWidget* lengthRow(const F& f, const Units& u, const std::string& label, const V3& v, std::function<void(V3)> set,
                   std::vector<std::string> names = {"X", "Y", "Z"});
QWidget* angleRow(const F& f, const Units& u, const std::string& label, const V3& v, std::function<void(V3)> set,
                  std::vector<std::string> names = {"R", "P", "Y"});

}  // namespace vantor
