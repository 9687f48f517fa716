#pragma once
// The TCP speed menu of the speed chips: the preset speeds, and "Custom…" for any other speed.
#include <array>
#include <functional>
#include <vector>

#include "engine/shell/menu_item.h"

namespace vantor {

class Dialogs;

// mm/s
inline constexpr std::array<double, 23> SPEEDS{5,   10,  20,  30,  40,   50,   60,   80,   100,  150,  200, 300,
                                               400, 500, 600, 800, 1000, 1500, 2000, 2500, 3000, 4000, 5000};

// The SPEEDS entries (each ticked when check says so), a separator and "Custom…", ticked when no
// preset matches cur; it asks for a speed from 1 to 10000 mm/s and sets it rounded.
std::vector<MenuItem> speedMenu(Dialogs& dialogs, std::function<bool(double)> check, std::function<void(double)> set,
                                double cur);

}  // namespace vantor
