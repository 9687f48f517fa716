#pragma once
// Where a tool's TCP most likely is: at the end of its farthest straight tube (a torch's wire tip,
// a nozzle's end face), pointing out along it. Area-weighted, so a few detailed millimetres near
// the tip cannot outweigh a long plain nozzle.
#include "engine/core/pose.h"
#include "engine/description/mesh.h"

namespace vantor {

// In the mesh's own frame and units. An axis within 3 degrees of the file's XZ or YZ plane is put
// on that plane, since tools are drawn that way and a slightly tessellated tube should not tilt it.
Pose guessTcp(const TriangleSoup& mesh);

}  // namespace vantor
