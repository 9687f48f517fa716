#pragma once
// The I/O panel's texts as plain functions: section summaries and what a signal is wired to.
#include <array>
#include <string>

#include "engine/motion/io.h"

namespace vantor {

// "3 of 8 on".
std::string ioSummary(const std::array<int, IO::count>& signals);
// "DO 1" / "DI 1" (signals are numbered from 0, as programs address them).
std::string ioLabel(bool output, int i);
// "Drives the gripper" for the gripper output, "On while a part is held" for input 0, else empty.
std::string ioWiring(bool output, int i, int gripperDO);

}  // namespace vantor
