// The executor of one other robot: the planner's drive with the robot following its reference
// exactly, frozen by every stop of the controller.
#include <algorithm>

#include "engine/program/fleet.h"
#include "engine/program/program_context.h"
#include "engine/robot/robot_instance.h"

namespace vantor {

namespace {

void zero(std::vector<double>& v) { std::fill(v.begin(), v.end(), 0.0); }

}  // namespace

RobotExecutor::RobotExecutor(ProgramContext& e, RobotInstance& robot, std::string key, std::string name)
    : RobotDrive(e), key(std::move(key)), name(std::move(name)) {
  rb = &robot;
  ref.q = robot.q;
  ref.qd.assign(robot.q.size(), 0);
  ref.qdd.assign(robot.q.size(), 0);
}

void RobotExecutor::protectiveStop(const std::string& msg, std::vector<std::string> hits) {
  motion.reset();
  e.ctl.protectiveStop(name + ": " + msg, std::move(hits));
}

void RobotExecutor::gripper(GripCmd action) {
  const double f = action == GripCmd::close ? 0.0 : 1.0;
  if (rb->cfg.gripper) {
    gripJoints(f);
    return;
  }
  const ToolGripSeam& tools = e.ctl.toolGrip;
  if (tools.isHand && tools.isHand(*rb)) grip = GripMotion{{}, f};
}

void RobotExecutor::gripper(double mainJointValue) {
  if (!rb->cfg.gripper) {
    const ToolGripSeam& tools = e.ctl.toolGrip;
    if (tools.isHand && tools.isHand(*rb)) grip = GripMotion{{}, clamp(mainJointValue, 0, 1)};
    return;
  }
  const Gripper& g = *rb->cfg.gripper;
  const double span = g.open - g.closed;
  gripJoints(span == 0 ? 1.0 : (mainJointValue - g.closed) / span);
}

namespace {

bool frozen(CtlState s) { return s == CtlState::estop || s == CtlState::disabled || s == CtlState::stopped; }

}  // namespace

void RobotExecutor::step(double dt) {
  if (frozen(e.ctl.state)) {
    motion.reset();
    grip.reset();
    ref.q = rb->q;
    zero(ref.qd);
    zero(ref.qdd);
    zero(rb->qd);
    return;
  }
  if (motion) {
    // A protective stop inside the step drops the motion: keep it alive until it returns.
    std::shared_ptr<Motion> m = motion;
    if (m->update(dt) && motion == m) {
      motion.reset();
      zero(ref.qd);
      zero(ref.qdd);
    }
    // Stopped by its own step: the robot stays where it was measured.
    if (frozen(e.ctl.state)) return;
  }
  stepGrip(dt);
  rb->q = ref.q;
  rb->qd = ref.qd;
}

}  // namespace vantor
