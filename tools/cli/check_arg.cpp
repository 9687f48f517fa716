/*
 * Describes the --check option and applies its value to a motion context through setChecks.
 */
#include "tools/cli/check_arg.h"

#include "engine/core/error.h"
#include "engine/motion/safety_checks.h"

namespace vantor::cli {

OptionSpec checkOption() {
  return {"check", "LIST", "safety checks to switch, e.g. self=on,scene=off,speed=on,torque=on (others keep their default)"};
}

void applyCheckOption(const Args& args, MotionContext& e) {
  if (!args.has("check")) return;
  try {
    setChecks(e, args.value("check"));
  } catch (const Error& ex) {
    // Rethrown as a usage error, with the option's name in front of the reason.
    throw UsageError(std::string("--check: ") + ex.what());
  }
}

}  // namespace vantor::cli
