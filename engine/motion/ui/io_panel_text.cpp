/*
 * Builds the I/O panel's strings from plain arguments and keeps no state.
 */
#include "engine/motion/ui/io_panel_text.h"

#include <algorithm>

namespace vantor {

std::string ioSummary(const std::array<int, IO::count>& signals) {
  // Counts nonzero values instead of summing them, so the signals 1, 0, 2 and five zeros give "2
  // of 8 on".
  const auto on = std::count_if(signals.begin(), signals.end(), [](int v) { return v != 0; });
  return std::to_string(on) + " of " + std::to_string(IO::count) + " on";
}

std::string ioLabel(bool output, int i) { return (output ? "DO " : "DI ") + std::to_string(i); }

std::string ioWiring(bool output, int i, int gripperDO) {
  if (output && i == gripperDO) return "Drives the gripper";
  if (!output && i == 0) return "On while a part is held";
  return {};
}

}  // namespace vantor
