#pragma once
// The ways of making a work object besides three points: fixed at the world origin, riding on the
// selected part at a top corner of it (then teaching uses it), or fixed at the active robot's TCP.
// Each gets the next free name, says what it did and emits "wobj3" and "view:changed".
#include <string>

namespace vantor {

struct MotionContext;

std::string createWobjAtOrigin(MotionContext& e);
// The selected object is a solid (not a curve or a flat surface).
bool canCreateOnPart(const MotionContext& e);
// At (−length/2, −width/2, +height/2) in the part's frame, turned like it. Call only when
// canCreateOnPart.
std::string createWobjOnPart(MotionContext& e);
// Call only with an active robot.
std::string createWobjAtTcp(MotionContext& e);

}  // namespace vantor
