#pragma once
// The station's robots as programs name them.
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/program/target.h"

namespace vantor {

class Kin;

// A loaded station robot as the compiler and the runner see it.
struct ProgramRobot {
  std::string key, name;
  const Targets* targets = nullptr;  // targetsOf its entry; null: none
  int armJoints = 6;                 // degrees of freedom of its planning group
};

// Lower case with every character other than a-z and 0-9 dropped: "MX58 left" → "mx58left".
std::string normaliseRobotName(std::string_view name);

// Exactly one robot (index into robots), several candidates, or neither.
struct RobotMatch {
  std::optional<size_t> robot;
  std::vector<size_t> ambiguous;
};

// The robots whose normalised name or key equals the normalised name, else those whose normalised
// name starts with it. An empty name matches nothing.
RobotMatch robotByName(std::string_view name, std::span<const ProgramRobot> robots);

// The degree of freedom of arm joint n (from 1, planning-chain order). Throws Error "joint {n}
// doesn't exist (1 … {count})".
int jointDof(int n, const Kin& kin);

}  // namespace vantor
