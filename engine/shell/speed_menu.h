#pragma once
// The TCP speed menu of the speed chips: the preset speeds, and "Custom…" for any other speed.
#include <array>
#include <functional>
#include <vector>

#include "engine/program/speeds.h"
#include "engine/shell/menu_item.h"

namespace vantor {

class Dialogs;

// The SPEEDS entries (each ticked when check says so), a separator and "Custom…", ticked when no
// preset matches cur; it asks for a speed from 1 to 10000 mm/s and sets it rounded.
std::vector<MenuItem> speedMenu(Dialogs& dialogs, std::function<bool(double)> check, std::function<void(double)> set,
                                double cur);

}  // namespace vantor
