#pragma once
// Fly-by corners: a smooth curve inside the zone sphere of a move, from where the TCP enters the zone
// to where it rejoins the next move's path. Between two Cartesian moves the corner is built in space
// and slowed where it is too tight for the sideways acceleration allowed; a corner that involves a
// joint move is built in joint space.
#include <optional>

#include "engine/motion/piece.h"

namespace vantor {

// Sideways TCP acceleration allowed in a Cartesian corner, m/s².
inline constexpr double CORNER_ACC = 2.5;

struct CornerPlan {
  double uA = 1;  // where segment A is left
  double uB = 0;  // where segment B is entered
  Piece piece;
};

// The corner joining A to B within zone, or none when no corner can be made (zone too small, an
// instantaneous segment, an IK failure).
std::optional<CornerPlan> makeCorner(const SegPtr& A, const SegPtr& B, double zone);

}  // namespace vantor
