// The gripper command: the robot's built-in fingers, or a fitted vacuum cup or gripper hand. Its
// output is written directly, never through IO.setDO, so that a command never re-enters the gripper.
#include <algorithm>
#include <cmath>

#include "engine/core/bus_events.h"
#include "engine/motion/controller.h"
#include "engine/motion/motion_context.h"
#include "engine/robot/robot_instance.h"

namespace vantor {

// Replaces any gripper motion under way. f is not clamped itself; each target is held to its
// joint's limits instead. With closed 0 and open 0.04, f = 0.5 targets 0.02.
bool RobotDrive::gripJoints(double f) {
  if (!rb || !rb->cfg.gripper) return false;
  const Kin& kin = *rb->kin;
  if (!kin.dofIndex.count(rb->cfg.gripper->joint)) return false;
  GripMotion g;
  for (const GripJoint& j : RobotInstance::gripList(rb->cfg.gripper)) {
    auto it = kin.dofIndex.find(j.joint);
    if (it == kin.dofIndex.end()) continue;  // a mimic follower moves with its joint
    int d = it->second;
    auto [lo, hi] = kin.limits(d);
    g.joints.push_back({d, clamp(j.closed + f * (j.open - j.closed), lo, hi), limitsOf(d).v});
  }
  grip = std::move(g);
  return true;
}

void RobotDrive::stepGrip(double dt) {
  if (!grip || !rb) return;
  bool done = true;
  for (const GripMotion::Joint& j : grip->joints) {
    // The farthest a joint may travel this frame, so the last step lands on the target without
    // overshoot.
    double lim = j.speed * dt;
    double step = clamp(j.target - ref.q[j.dof], -lim, lim);
    ref.q[j.dof] += step;
    ref.qd[j.dof] = step / dt;
    done = done && std::abs(j.target - ref.q[j.dof]) <= 1e-6;
  }
  const ToolGripSeam& tools = e.ctl.toolGrip;
  // stepHand stands before done, so the hand still advances while joints are moving.
  if (grip->hand && tools.stepHand) done = tools.stepHand(*rb, *grip->hand, dt) && done;
  if (done) grip.reset();
}

void Ctl::writeDO(int i, int value) {
  // An unchanged value returns early, so no event is emitted for it.
  if (i < 0 || i >= IO::count || e.io.dout[i] == value) return;
  e.io.dout[i] = value;
  e.bus.emit(ev::io, std::string("do"), i, value);
}

void Ctl::gripper(GripCmd action) {
  if (!rb) return;
  const int closing = action == GripCmd::close ? 1 : 0;
  if (!rb->cfg.gripper) {
    std::optional<int> cup = toolGrip.vacuumDO ? toolGrip.vacuumDO(*rb, gripperDO) : std::nullopt;
    if (cup) {
      if (toolGrip.setSuction) toolGrip.setSuction(*rb, closing);
      writeDO(*cup, closing);
    } else if (toolGrip.isHand && toolGrip.isHand(*rb)) {
      // The output is 1 for closing but an opening of 1 is open, hence the inversion: close heads
      // for 0.
      grip = GripMotion{{}, 1.0 - closing};
      writeDO(gripperDO, closing);
    }
    return;
  }
  // The output changes only if the fingers accepted the command.
  if (gripJoints(1.0 - closing)) writeDO(gripperDO, closing);
}

void Ctl::gripper(double mainJointValue) {
  if (!rb) return;
  if (!rb->cfg.gripper) {
    if (toolGrip.isHand && toolGrip.isHand(*rb)) grip = GripMotion{{}, clamp(mainJointValue, 0, 1)};
    return;
  }
  const Gripper& g = *rb->cfg.gripper;
  double span = g.open - g.closed;
  // Converts a joint value to a fraction of travel: with closed 0 and open 0.04, 0.01 gives 0.25.
  // Equal end values would divide by zero, so 1 is used. Unlike open and close, this leaves the
  // output alone.
  gripJoints(span == 0 ? 1.0 : (mainJointValue - g.closed) / span);
}

}  // namespace vantor
