#pragma once
// --check self=on,scene=off,speed=on,torque=on: the safety checks of a run or a safety check. A
// check not named keeps its default; an unknown name or a value other than on or off is a usage
// error.
#include "tools/cli/command.h"

namespace vantor {
struct MotionContext;
}

namespace vantor::cli {

OptionSpec checkOption();
// Sets the checks --check names, when it is given.
void applyCheckOption(const Args& args, MotionContext& e);

}  // namespace vantor::cli
