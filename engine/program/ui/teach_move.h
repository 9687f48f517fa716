#pragma once
// Teach move: a new target at the robot's current pose and the move line to it from the teach
// template, inserted after the caret's line.
#include <cstddef>
#include <optional>

#include "engine/program/ui/program_editor_text.h"

namespace vantor {

struct Engine;
class RobotInstance;

// Teaches the target in the template's work object (the template falls back to "wobj0" when that
// work object is gone), inserts "op name speed=s zone wobj=w" after the line holding caret (the end
// of the text when none), emits "program:targets" and "program:text", and reports "Added op name".
Inserted teachMove(Engine& e, const RobotInstance& rb, std::optional<std::size_t> caret);

}  // namespace vantor
