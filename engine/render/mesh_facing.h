#pragma once
// Which side of a triangle mesh can be seen. A closed mesh (every edge of it shared by exactly two
// triangles that run it in opposite directions, corners matched by position) is only ever seen from
// the side its triangles' winding points to, so the rasteriser may drop the triangles turned away
// from the eye: about half of them, that would all be hidden by the near side. The winding points
// out when the enclosed volume comes out positive (counter-clockwise seen from outside), in for a
// mesh exported inside out. Anything else (open shells, flat parts, stray or doubled triangles) is
// seen from both sides.
#include <cstdint>
#include <span>

namespace vantor {

enum class Facing : uint8_t { open, outward, inward };

// pos holds x, y, z per vertex; idx three vertices per triangle, or empty for a plain triangle list.
Facing meshFacing(std::span<const float> pos, std::span<const uint32_t> idx);
Facing meshFacing(std::span<const float> pos, std::span<const uint16_t> idx);

}  // namespace vantor
