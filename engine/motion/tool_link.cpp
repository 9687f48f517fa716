/*
 * Fills hook functions of the controller, the safety monitor and the end effector with lambdas,
 * once, in the constructor. They hold references into the context, so it must outlive every call
 * made through them.
 */
#include "engine/motion/tool_link.h"

#include "engine/motion/motion_context.h"

namespace vantor {

ToolLink::ToolLink(MotionContext& e) {
  EndEffector& ee = e.endEffector;
  ToolGripSeam& grip = e.ctl.toolGrip;
  // Without a vacuum tool the answer is empty; a vacuum tool that names no output of its own uses
  // gripperDO.
  grip.vacuumDO = [&ee](RobotInstance& rb, int gripperDO) -> std::optional<int> {
    if (!ee.vacuum(rb)) return std::nullopt;
    return ee.tool(rb)->vacDO.value_or(gripperDO);
  };
  grip.setSuction = [&ee](RobotInstance& rb, bool on) { ee.setSuction(rb, on); };
  grip.isHand = [&ee](RobotInstance& rb) { return ee.hand(rb) != nullptr; };
  grip.stepHand = [&ee](RobotInstance& rb, double target, double dt) { return ee.stepHand(rb, target, dt); };
  e.safety.tool.fitted = [](const RobotInstance& rb) { return rb.ee.has_value(); };
  e.safety.tool.removed = [](const RobotInstance& rb, std::string_view link) {
    return rb.removed.count(std::string(link)) != 0;
  };
  ee.fittedActive = [&e](RobotInstance& rb) {
    if (e.ctl.rb == &rb && e.ctl.safety.build) e.ctl.safety.build(rb);
  };
}

}  // namespace vantor
