/*
 * Forwards the scene objects' grasping queries and commands to the active robot's drive and the
 * I/O, holding no state beyond the context reference.
 */
#include "engine/motion/controller_hand.h"

#include "engine/motion/motion_context.h"

namespace vantor {

ControllerHand::ControllerHand(MotionContext& e) : e_(e) { e.sceneObjs.hand = this; }

RobotInstance* ControllerHand::robot() const { return e_.ctl.rb; }

bool ControllerHand::gripMoving() const { return e_.ctl.grip.has_value(); }

void ControllerHand::stopGripMotion() {
  if (e_.ctl.grip)
    for (const GripMotion::Joint& j : e_.ctl.grip->joints) e_.ctl.ref.qd[j.dof] = 0;
  e_.ctl.grip.reset();
}

bool ControllerHand::canSetSuction() const { return bool(e_.ctl.toolGrip.setSuction); }

// Requires canSetSuction() to be true: calling an empty std::function throws.
void ControllerHand::setSuction(RobotInstance& rb, bool on) { e_.ctl.toolGrip.setSuction(rb, on); }

std::optional<bool> ControllerHand::output(int i) const {
  if (i < 0 || i >= IO::count) return std::nullopt;
  return e_.io.dout[i] == 1;
}

void ControllerHand::setInput(int i, int v) {
  if (e_.io.di[i] != v) e_.io.setDI(i, v);
}

}  // namespace vantor
