#pragma once
// Finger-gripper models a tool with a hand names in its grip field: the joint value when closed,
// its speed and the pose of each piece (mesh group) of the tool at a joint value. Piece 0 is the
// body; the others are fingers.
#include <string_view>

#include "engine/core/mat4.h"

namespace vantor {

struct HandModel {
  std::string_view name;
  double closed = 0;  // joint value when closed (m)
  double vel = 0;     // joint speed (m/s)
  M4 (*pose)(int piece, double q) = nullptr;
};

// The model of that name; null for an unknown one.
const HandModel* handModel(std::string_view name);

}  // namespace vantor
