/*
 * Runs a robot's operating state and moves its joints once per tick. Commands such as servoJoints
 * and dragPose install a motion, which writes only the reference in ref; update then carries the
 * reference over to the robot's own q and qd according to the controller mode. Stops drop the
 * motion, pull the reference back to the actual joints and change the state, and canMove refuses
 * new commands until the state allows them. attach must have sized the vectors for the robot
 * before the rest can work on it.
 */
#include "engine/motion/controller.h"

#include <algorithm>
#include <cmath>

#include "engine/core/bus_events.h"
#include "engine/motion/motion_context.h"
#include "engine/robot/robot_instance.h"

namespace vantor {

namespace {

void zero(std::vector<double>& v) { std::fill(v.begin(), v.end(), 0.0); }

// Decelerates every joint of its drive to a stop.
class StopMotion : public Motion {
public:
  // Starts from the reference speeds at this moment, so the ramp continues the motion it replaces
  // without a jump.
  StopMotion(RobotDrive& drive) : Motion("stop"), drive_(drive), v_(drive.ref.qd) {}

  bool update(double dt) override {
    const Kin& kin = *drive_.rb->kin;
    JointRef& ref = drive_.ref;
    bool moving = false;
    for (size_t d = 0; d < v_.size(); ++d) {
      const Joint* j = kin.J[kin.dofs[d].joint].j;
      double acc = j->limit && j->limit->accel > 0 ? j->limit->accel : 10.0;
      // Brakes at twice the joint's acceleration, scaled by the override. With the default of 10
      // and full override that is 20, so a 0.01 s tick takes 0.2 off the speed.
      double a = acc * drive_.e.ctl.override * 2;
      double old = v_[d];
      // A speed smaller than one tick's reduction becomes exactly 0; subtracting it in full would
      // reverse the joint.
      v_[d] = std::abs(old) <= a * dt ? 0.0 : old - std::copysign(a * dt, old);
      auto [lo, hi] = kin.limits(static_cast<int>(d), ref.q);
      ref.q[d] = clamp(ref.q[d] + v_[d] * dt, lo, hi);
      ref.qdd[d] = (v_[d] - old) / dt;
      ref.qd[d] = v_[d];
      moving = moving || v_[d] != 0;
    }
    return !moving;
  }

private:
  RobotDrive& drive_;
  std::vector<double> v_;
};

// Moves the reference toward servoTarget at a limited speed. The target is read anew each tick, so
// changing it redirects the running motion.
class ServoMotion : public Motion {
public:
  explicit ServoMotion(Ctl& ctl) : Motion("servo"), ctl_(ctl) {}

  bool update(double dt) override {
    JointRef& ref = ctl_.ref;
    bool there = true;
    // The floor of 5 % keeps the servo moving even when the override is 0.
    double sp = std::max(ctl_.override, 0.05);
    for (size_t d = 0; d < ref.q.size() && d < ctl_.servoTarget.size(); ++d) {
      double lim = ctl_.limitsOf(static_cast<int>(d)).v * sp * dt;
      double step = clamp(ctl_.servoTarget[d] - ref.q[d], -lim, lim);
      ref.q[d] += step;
      ref.qd[d] = step / dt;
      ref.qdd[d] = 0;
      there = there && std::abs(ctl_.servoTarget[d] - ref.q[d]) <= 1e-7;
    }
    // While servoHold is set the motion stays alive at its target, ready for the next one.
    return there && !ctl_.servoHold;
  }

private:
  Ctl& ctl_;
};

// Holds while the user keeps the gizmo; dragPose moves the reference.
class DragMotion : public Motion {
public:
  explicit DragMotion(Ctl& ctl) : Motion("drag"), ctl_(ctl) {}
  bool update(double) override { return !ctl_.servoHold; }

private:
  Ctl& ctl_;
};

}  // namespace

std::string_view stateName(CtlState s) {
  switch (s) {
    case CtlState::idle: return "idle";
    case CtlState::running: return "running";
    case CtlState::stopped: return "stopped";
    case CtlState::estop: return "estop";
    case CtlState::disabled: return "disabled";
  }
  return "idle";
}

std::string_view modeName(CtlMode m) {
  switch (m) {
    case CtlMode::position: return "position";
    case CtlMode::velocity: return "velocity";
    case CtlMode::effort: return "effort";
  }
  return "position";
}

// Searches through modeName, so both directions share one list of names.
std::optional<CtlMode> modeOf(std::string_view name) {
  for (CtlMode m : {CtlMode::position, CtlMode::velocity, CtlMode::effort})
    if (modeName(m) == name) return m;
  return std::nullopt;
}

// ---- RobotDrive

JointLimits RobotDrive::limitsOf(int d) const {
  const Kin& kin = *rb->kin;
  const Joint* j = kin.J[kin.dofs[d].joint].j;
  JointLimits out;
  if (j && j->limit && j->limit->velocity > 0) out.v = j->limit->velocity;
  // Without an acceleration limit, four times the speed limit is used: a limit of 2 gives 8.
  out.a = j && j->limit && j->limit->accel > 0 ? j->limit->accel : out.v * 4;
  return out;
}

bool RobotDrive::canMove() {
  const Ctl& c = e.ctl;
  const char* why = nullptr;
  // Tested first because estop also clears enabled; otherwise the user would be told to press
  // Enable, which enable refuses in this state.
  if (c.state == CtlState::estop)
    why = "Emergency stop is active — release it and enable the robot.";
  else if (!c.enabled || c.state == CtlState::disabled)
    why = "Robot is disabled — press Enable.";
  else if (c.state == CtlState::stopped)
    why = "Protective stop — press Reset first.";
  if (!why) return true;
  e.toast.show(why, "warn");
  e.log.warn(why);
  return false;
}

void RobotDrive::startMotion(std::shared_ptr<Motion> m) {
  m->stamp = e.ctl.simTime;
  motion = std::move(m);
}

void RobotDrive::stop() {
  if (!motion || !rb) return;
  // The replaced motion gets no further update, so it never reports that it is done.
  startMotion(std::make_shared<StopMotion>(*this));
}

// A robot that is only braking does not count as busy.
bool RobotDrive::busy() const { return motion && motion->kind != "stop"; }

// ---- Ctl: operating state

Ctl::Ctl(MotionContext& e) : RobotDrive(e) {}

// A null robot detaches the current one: motion, grip, fault and tracking are cleared, and update
// does nothing until another is attached.
void Ctl::attach(RobotInstance* robot) {
  rb = robot;
  motion.reset();
  grip.reset();
  fault.reset();
  trackHold.reset();
  sat.clear();
  if (rb) {
    const size_t n = static_cast<size_t>(rb->kin->n);
    ref.q = rb->q;
    ref.qd.assign(n, 0);
    ref.qdd.assign(n, 0);
    prevRef.q = ref.q;
    prevRef.qd = ref.qd;
    integ.assign(n, 0);
    velCmd.assign(n, 0);
    servoTarget = ref.q;
    sat.reserve(n);
    prevQd_.assign(n, 0);
    rb->qd.assign(n, 0);
    rb->qdd.assign(n, 0);
    rb->tau.resize(n, 0);
  }
  // Assigned directly instead of through setState, so the event goes out only after tuning and the
  // safety setup have run.
  state = enabled ? CtlState::idle : CtlState::disabled;
  if (rb) {
    autoTune();
    if (safety.build) safety.build(*rb);
  }
  e.bus.emit(ev::ctlState, std::nullopt);
}

void Ctl::setState(CtlState s, std::optional<std::string> msg) {
  state = s;
  e.bus.emit(ev::ctlState, std::move(msg));
}

void Ctl::dropMotion() { motion.reset(); }

// The reference jumps to where the robot actually is. Without this, a robot lagging behind its
// reference would move off toward it as soon as control resumes.
void Ctl::holdHere() {
  if (!rb) return;
  ref.q = rb->q;
  zero(ref.qd);
  zero(ref.qdd);
  zero(rb->qd);
  zero(rb->qdd);
  zero(integ);
  zero(velCmd);
}

void Ctl::enable(bool on) {
  if (state == CtlState::estop) {
    if (on) {
      e.toast.show("Release the emergency stop first.", "warn");
      e.log.warn("Release the emergency stop first.");
    }
    return;
  }
  enabled = on;
  dropMotion();
  holdHere();
  setState(on ? CtlState::idle : CtlState::disabled);
  e.log.info(on ? "Robot enabled (servo on)." : "Robot disabled (brakes engaged).");
}

void Ctl::estop() {
  dropMotion();
  // Clearing this makes releaseEstop lead to disabled, so the robot needs a separate enable before
  // it can move.
  enabled = false;
  holdHere();
  if (programHalt) programHalt();
  fault = Fault{"Emergency stop pressed", {}};
  setState(CtlState::estop);
  e.log.error("EMERGENCY STOP");
}

void Ctl::releaseEstop() {
  if (state != CtlState::estop) return;
  fault.reset();
  setState(CtlState::disabled);
  e.log.info("Emergency stop released. Enable the robot to continue.");
}

void Ctl::protectiveStop(const std::string& msg, std::vector<std::string> hits) {
  // Frozen states have nothing to stop; a stop from "disabled" would end, after Reset, in a
  // ready state with the servos off.
  if (state == CtlState::stopped || state == CtlState::estop || state == CtlState::disabled) return;
  dropMotion();
  holdHere();
  if (programHalt) programHalt();
  // Set before setState, so the fault is in place when the event is sent. Unlike estop, enabled is
  // left alone, and reset can return straight to idle.
  fault = Fault{msg, std::move(hits)};
  setState(CtlState::stopped, msg);
  e.log.error("Protective stop: " + msg);
  e.toast.show("Protective stop — " + msg, "error");
}

void Ctl::reset() {
  if (state != CtlState::stopped) return;
  // Runs while the state is still stopped, before motions are allowed again.
  if (safety.recover) safety.recover();
  fault.reset();
  setState(CtlState::idle);
  e.log.info("Protective stop cleared.");
}

// ---- Ctl: motions

void Ctl::startMotion(std::shared_ptr<Motion> m) {
  RobotDrive::startMotion(std::move(m));
  // A new motion takes over from conveyor following, which would otherwise resume once it ends.
  trackHold.reset();
  if (state == CtlState::idle) setState(CtlState::running);
}

void Ctl::servoJoints(std::span<const double> q) {
  if (!rb || !canMove()) return;
  if (motion && motion->kind != "servo") dropMotion();
  // Joints that q does not cover keep their current reference: three values on a six-joint robot
  // leave the last three in place.
  servoTarget = ref.q;
  std::copy_n(q.begin(), std::min(q.size(), servoTarget.size()), servoTarget.begin());
  rb->kin->clampQ(servoTarget);
  // A servo motion already running is kept and simply picks up the new target.
  if (!motion) startMotion(std::make_shared<ServoMotion>(*this));
}

bool Ctl::dragPose(const M4& T) {
  if (!rb || !canMove()) return false;
  if (!motion || motion->kind != "drag") startMotion(std::make_shared<DragMotion>(*this));
  const Kin& kin = *rb->kin;
  IkOptions opt;
  opt.maxIter = 80;
  opt.tolP = 1e-6;
  opt.tolR = 1e-5;
  // Seeding with the current reference favours a solution near the present pose.
  IkResult r = kin.ik(T, ref.q, rb->toolMat(), opt);
  const std::vector<int>& group = rb->groupDofs();
  if (!r.ok) {
    auto nearLimit = [&](std::span<const double> q) -> const std::string* {
      for (int d : group) {
        auto [lo, hi] = kin.limits(d, q);
        if (q[d] - lo < 0.02 || hi - q[d] < 0.02) return &kin.dofs[d].name;
      }
      return nullptr;
    };
    const std::string* at = nearLimit(ref.q);
    // If the current pose is clear of its limits, the solver's last attempt may still show which
    // joint blocked it.
    if (!at && r.q.size() == ref.q.size()) at = nearLimit(r.q);
    dragWhy = at ? *at + " at its limit" : "out of reach";
    return false;
  }
  // All joints are checked before any is written, so a refused drag leaves the reference as it
  // was. A change above 0.6 in one call counts as a jump to another configuration.
  for (int d : group)
    if (std::abs(r.q[d] - ref.q[d]) > 0.6) {
      dragWhy = "needs a different arm configuration";
      return false;
    }
  for (int d : group) {
    ref.q[d] = r.q[d];
    ref.qd[d] = 0;
    ref.qdd[d] = 0;
  }
  dragWhy.clear();
  return true;
}

// ---- Ctl: the frame

std::optional<M4> Ctl::trackFrame(const std::string& name) const {
  const WorkObject* u = e.frames.byName(name);
  if (!u || !u->conv || !e.frames.conveyorFrame) return std::nullopt;
  return e.frames.conveyorFrame(*u);
}

// Needs trackHold set and its frame available; update checks both just before the call.
void Ctl::keepOnConveyor(double dt) {
  std::optional<M4> W = trackFrame(trackHold->name);
  IkOptions opt;
  opt.maxIter = 40;
  IkResult r = rb->kin->ik(*W * trackHold->Trel, ref.q, rb->toolMat(), opt);
  // A solve that missed its tolerance is still used while r.ep stays below 1e-3.
  if (!r.ok && r.ep >= 1e-3) {
    trackHold.reset();
    protectiveStop("Conveyor tracking: the part has left the robot’s reach");
    return;
  }
  for (size_t d = 0; d < ref.q.size(); ++d) {
    // The speed is taken from the old reference, so it must be computed before q is overwritten.
    ref.qd[d] = (r.q[d] - ref.q[d]) / dt;
    ref.qdd[d] = 0;
    ref.q[d] = r.q[d];
  }
}

void Ctl::update(double dt) {
  if (!rb) return;
  // A model edit rebuilt the robot with other degrees of freedom: start over on the new model.
  if (ref.q.size() != static_cast<size_t>(rb->kin->n)) attach(rb);
  simTime += dt;
  prevRef.q = ref.q;
  prevRef.qd = ref.qd;

  if (motion && (state == CtlState::running || state == CtlState::idle)) {
    // The motion may replace itself (a protective stop inside its step): keep it alive meanwhile.
    std::shared_ptr<Motion> m = motion;
    // If the step replaced or dropped the motion, the comparison fails and none of the completion
    // work below runs.
    if (m->update(dt) && motion == m) {
      motion.reset();
      zero(ref.qd);
      zero(ref.qdd);
      if (state == CtlState::running) setState(CtlState::idle);
      std::string wobj = m->trackedWobj();
      if (!wobj.empty())
        if (std::optional<M4> W = trackFrame(wobj)) trackHold = TrackHold{wobj, matT(*W) * rb->tcp(ref.q)};
      e.bus.emit(ev::motionDone, m.get());
    }
  } else if (trackHold && !motion && state == CtlState::idle && trackFrame(trackHold->name)) {
    keepOnConveyor(dt);
  } else if (state != CtlState::running) {
    zero(ref.qd);
    zero(ref.qdd);
  }

  const Kin& kin = *rb->kin;
  const int n = kin.n;
  if (controller == CtlMode::velocity && !motion && state == CtlState::idle &&
      std::any_of(velCmd.begin(), velCmd.end(), [](double v) { return v != 0; })) {
    for (int d = 0; d < n; ++d) {
      double lim = limitsOf(d).v;
      // A command of 3 on a joint limited to 2 moves at 2; the sign is kept.
      double v = clamp(velCmd[d], -lim, lim);
      auto [lo, hi] = kin.limits(d, ref.q);
      ref.qd[d] = v;
      ref.q[d] = clamp(ref.q[d] + v * dt, lo, hi);
    }
  }

  stepGrip(dt);

  const bool frozen = state == CtlState::estop || state == CtlState::disabled || state == CtlState::stopped;
  // Saved before any mode changes the speeds, since the accelerations below are the difference
  // over this tick.
  prevQd_ = rb->qd;
  if (frozen) {
    zero(rb->qd);
  } else if (controller == CtlMode::effort) {
    stepDynamics(dt);
  } else if (controller == CtlMode::velocity) {
    // The share of the speed error removed this tick stays between 0 and 1 for any positive dt:
    // with dt equal to velTau it is about 0.63.
    const double a = 1 - std::exp(-dt / velTau);
    for (int d = 0; d < n; ++d) {
      // The position term stops the speed lag from building up as drift: an error of 0.01 adds
      // 0.25 to the command.
      double cmd = ref.qd[d] + 25 * (ref.q[d] - rb->q[d]);
      rb->qd[d] += (cmd - rb->qd[d]) * a;
      rb->q[d] += rb->qd[d] * dt;
    }
    kin.clampQ(rb->q);
  } else {
    rb->q = ref.q;
    rb->qd = ref.qd;
  }

  for (int d = 0; d < n; ++d) rb->qdd[d] = frozen ? 0 : (rb->qd[d] - prevQd_[d]) / std::max(dt, 1e-4);

  if (!frozen) {
    const std::vector<int>& col = kin.group.col;
    for (int d = 0; d < n; ++d) {
      // Joints outside the group take the reference in every mode. In effort mode so do loop
      // drivers that the dynamics do not model, which nothing else would move.
      bool follows =
          col[d] < 0 || (controller == CtlMode::effort && kin.loops && kin.loops->kinematic(d, rb->dyn->dofs));
      if (follows) {
        rb->q[d] = ref.q[d];
        rb->qd[d] = ref.qd[d];
      }
    }
  }

  if (controller != CtlMode::effort) computeTorques();
  // Comes last, so it judges the joint positions this tick ends with.
  if (safety.check) safety.check();
}

}  // namespace vantor
