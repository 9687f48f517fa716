#pragma once
// The pointer: a stylus generated for tracing, a collar, a steel shank and a red cone, scaled by a
// factor k (1 is a 95 mm stylus). Its TCP is the cone's point.
#include <vector>

#include "engine/core/mat4.h"
#include "engine/robot/robot_instance.h"

namespace vantor {

struct PointerLen {
  static constexpr double shank = 0.06, cone = 0.035, radius = 0.008;
};

// reach / 0.75 rounded to one decimal, within 1 … 8.
double autoPointerFactor(double reach);
// The pieces in the tip link's frame, mounted at B.
std::vector<VisualEntry> pointerVisuals(const M4& B, double k);
// Name "Pointer", TCP at the point with B's rotation, mass 0.12 k³, centre of gravity mid-shank.
RobotTool pointerTool(const M4& B, double k);

}  // namespace vantor
