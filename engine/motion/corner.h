#pragma once
// Fly-by corners: a smooth curve inside the zone sphere of a move, from where the TCP enters the zone
// to where it rejoins the next move's path. Between two Cartesian moves the corner is built in space
// and slowed where it is too tight for the sideways acceleration allowed; a corner that involves a
// joint move is built in joint space.
//
// A fly-by exists to be faster than a stop: a corner that turns back (its curve nearly stops and
// reverses) is never made, and one whose speed caps would make it slower than stopping at its point
// is made smaller, halving the zone a few times, before it gives way to a stop point.
#include <optional>

#include "engine/motion/piece.h"

namespace vantor {

// Sideways TCP acceleration allowed in a Cartesian corner, m/s².
inline constexpr double CORNER_ACC = 2.5;

// A corner turns back when its curve slows to less than this fraction of its speed at the end of
// its shorter leg: with equal legs, a turn of more than about 174°.
inline constexpr double TURN_BACK = 0.05;

// How many times a corner slower than stopping is halved before the point becomes a stop.
inline constexpr int CORNER_HALVINGS = 4;

struct CornerPlan {
  double uA = 1;  // where segment A is left
  double uB = 0;  // where segment B is entered
  Piece piece;
};

// The corner joining A to B within zone, or none when no corner can be made (zone too small, an
// instantaneous segment, an IK failure, a turn back, no size at which it beats a stop).
std::optional<CornerPlan> makeCorner(const SegPtr& A, const SegPtr& B, double zone);

}  // namespace vantor
