#pragma once
// The reasons a command's tooltip gives for being disabled, shared by the ribbon and the view toolbar.

namespace vantor {

inline constexpr const char* NEEDS_ROBOT = "Needs a robot in the station: add one with Robot library or Import robot.";

}  // namespace vantor
