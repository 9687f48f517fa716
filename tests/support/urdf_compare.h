#pragma once
// Comparing two robot models on what URDF export keeps.
#include "engine/description/urdf.h"

namespace vantor::test {

// Same name, root, materials, links (visuals, collision shapes, inertials) and joints (type, links,
// origin, axis, limit, mimic, dynamics), by name and regardless of declaration order. Numbers agree
// to 1e-9 relative, the precision of exported text. Soft limits, accelerations, continuous bounds and
// collision names are not compared: export does not keep them.
void expectSameModel(const RobotModel& expected, const RobotModel& actual);

}  // namespace vantor::test
