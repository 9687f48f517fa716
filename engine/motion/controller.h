#pragma once
// The controller of the active robot. Motion generators (the path planner, jogging, servoing, gizmo
// dragging, the gripper) write a joint reference; once per frame update() turns that reference into
// the robot's simulated joint state through one of three control modes (ideal position tracking, a
// first-order velocity loop, or PID torques driving the rigid-body dynamics in 1 ms sub-steps). The
// controller also owns the operating state, the speed override, manual jogging and the gripper.
//
// RobotDrive is what a motion drives: one robot, its reference, its running motion and its gripper
// motion. Ctl is the drive of the active robot; the station's other robots get drives of their own
// that share the controller's operating state, override and simulated time (they read them from Ctl).
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/mat4.h"
#include "engine/kin/dynamics.h"
#include "engine/kin/kinematics.h"

namespace vantor {

struct MotionContext;
class RobotInstance;

enum class CtlState { idle, running, stopped, estop, disabled };
enum class CtlMode { position, velocity, effort };

// "idle", "running", "stopped", "estop", "disabled" / "position", "velocity", "effort".
std::string_view stateName(CtlState s);
std::string_view modeName(CtlMode m);
// The mode of a name; none for an unknown one.
std::optional<CtlMode> modeOf(std::string_view name);

// A joint reference: position, velocity and acceleration per degree of freedom (rad or m).
struct JointRef {
  std::vector<double> q, qd, qdd;
};

// The reference at the start of the frame, for interpolating it over effort-mode sub-steps.
struct PrevRef {
  std::vector<double> q, qd;
};

// A running motion. update(dt) advances the reference of its drive by one frame and returns true
// when the motion has finished. Chain motions change kind and label as they enter their pieces.
class Motion {
public:
  Motion(std::string kind, std::string label = {}) : kind(std::move(kind)), label(std::move(label)) {}
  virtual ~Motion() = default;
  Motion(const Motion&) = delete;
  Motion& operator=(const Motion&) = delete;

  virtual bool update(double dt) = 0;
  // The conveyor work object the motion's last piece tracks; empty unless that piece is a
  // conveyor-tracked move. Asked when the motion has finished, to keep the TCP on the conveyor.
  virtual std::string trackedWobj() const { return {}; }

  std::string kind;   // "movej", "movel", "movec", "jog", "servo", "drag", "stop"
  std::string label;  // shown after the kind in the state display; may be empty
  double stamp = 0;   // simTime when it was started
};

// A gripper motion: joints moving toward their targets at their own speeds, and/or a tool hand
// moving toward an opening (0 closed … 1 open).
struct GripMotion {
  struct Joint {
    int dof = -1;
    double target = 0;
    double speed = 0;
  };
  std::vector<Joint> joints;
  std::optional<double> hand;
};

struct Fault {
  std::string msg;
  std::vector<std::string> hits;
};

struct PidGains {
  std::vector<double> kp, ki, kd;
};

// After a conveyor-tracked move: the conveyor work object followed and the TCP relative to its frame.
struct TrackHold {
  std::string name;
  M4 Trel;
};

// Velocity limit v (1 when the joint has none) and acceleration limit a (4 v when it has none).
struct JointLimits {
  double v = 1, a = 4;
};

// A continuous or stepped jog: a joint (joint ≥ 0), or a Cartesian axis 0 … 5 (x, y, z, then
// rotations about them) of a reference frame.
struct JogSpec {
  int joint = -1;
  int axis = -1;
  int dir = 1;
  std::string frame{"world"};
};

enum class GripCmd { open, close };

// The safety monitor's entry points, filled by the monitor when it is built. Unset: nothing is
// watched (an engine without a monitor, as in unit tests of the controller).
struct SafetySeam {
  std::function<void(RobotInstance&)> build;
  std::function<void()> check;
  std::function<void()> recover;
};

// What the gripper command needs of a fitted tool, filled by the end-effector module. Unset members
// mean no such tool is fitted.
struct ToolGripSeam {
  // The output a fitted vacuum cup follows (its own, else gripperDO); none when no cup is fitted.
  std::function<std::optional<int>(RobotInstance&, int gripperDO)> vacuumDO;
  std::function<void(RobotInstance&, bool on)> setSuction;
  // Whether the tool is a finger-gripper hand.
  std::function<bool(RobotInstance&)> isHand;
  // Steps the hand's opening toward target; true when it is there.
  std::function<bool(RobotInstance&, double target, double dt)> stepHand;
};

class RobotDrive {
public:
  explicit RobotDrive(MotionContext& e) : e(e) {}
  virtual ~RobotDrive() = default;
  RobotDrive(const RobotDrive&) = delete;
  RobotDrive& operator=(const RobotDrive&) = delete;

  MotionContext& e;
  RobotInstance* rb = nullptr;
  JointRef ref;
  std::shared_ptr<Motion> motion;
  std::optional<GripMotion> grip;
  std::string segErr;  // the last planning error message

  JointLimits limitsOf(int d) const;

  // True when a motion may start: refuses, with a warning toast and console line, in an emergency
  // stop, while disabled and in a protective stop (the controller's state decides for every drive).
  bool canMove();
  // Installs m as the motion, stamped with the controller's simTime.
  virtual void startMotion(std::shared_ptr<Motion> m);
  virtual void protectiveStop(const std::string& msg, std::vector<std::string> hits = {}) = 0;
  // Controlled stop of the running motion: every joint decelerates at its acceleration limit × override × 2.
  void stop();
  // A motion is running that is not a controlled stop.
  bool busy() const;

  // Steps the gripper motion's joints (ideal position control) and the hand; drops it when done.
  void stepGrip(double dt);

protected:
  // Moves the built-in gripper's joints to fraction f of their travel; false when the robot has none
  // (or its main joint is no degree of freedom).
  bool gripJoints(double f);
};

class Ctl : public RobotDrive {
public:
  explicit Ctl(MotionContext& e);

  CtlState state = CtlState::idle;
  bool enabled = true;
  CtlMode controller = CtlMode::position;
  double override = 0.5;   // 0.01 … 1
  double jogSpeed = 0.3;   // 0.02 … 1
  double cartJogLin = 0.25;  // m/s
  double cartJogAng = 0.8;   // rad/s
  PrevRef prevRef;
  std::optional<Fault> fault;
  PidGains pid;
  std::vector<double> integ;
  std::vector<double> velCmd;
  double bandwidth = 8;  // Hz
  double velTau = 0.03;  // s
  bool gravComp = true;
  bool ctFF = false;
  bool stopOnTorque = false;
  int gripperDO = 0;
  double simTime = 0;
  std::vector<double> servoTarget;
  bool servoHold = false;
  std::string dragWhy;
  std::optional<TrackHold> trackHold;
  std::vector<int> sat;  // degrees of freedom whose torque was clipped in the last effort step

  SafetySeam safety;
  std::function<void()> programHalt;  // pauses the running program; filled by program execution
  ToolGripSeam toolGrip;

  // Operating state. Every stop holds the robot where it is measured (holdHere), so nothing jumps
  // on recovery; estop and protectiveStop also pause the program.
  // Makes robot the active one: reference at its joints, no motion or fault, gains tuned, monitor built.
  void attach(RobotInstance* robot);
  // Refused (with a warning) in an emergency stop; otherwise servo power on (idle) or off (disabled).
  void enable(bool on);
  void estop();
  // Only in an emergency stop: to "disabled".
  void releaseEstop();
  // Ignored while already stopped, in an emergency stop and while disabled.
  void protectiveStop(const std::string& msg, std::vector<std::string> hits = {}) override;
  // Only in a protective stop: the hits present now are tolerated until they clear.
  void reset();
  void holdHere();
  void setState(CtlState s, std::optional<std::string> msg = std::nullopt);

  // Motion. Each entry point refuses through canMove.
  // Also drops trackHold and goes from idle to running.
  void startMotion(std::shared_ptr<Motion> m) override;
  // Joints toward q (clamped to the limits) at their speed limits × override; a "servo" motion.
  void servoJoints(std::span<const double> q);
  // The TCP at world pose T by an exact IK solution without a configuration jump; else false with
  // the reason in dragWhy.
  bool dragPose(const M4& T);
  // A held joint or Cartesian jog until jogRelease has ramped it down.
  bool jog(const JogSpec& spec);
  void jogRelease();
  // One increment: a joint move of amount (rad or m), or a linear move of amount along (m) or about
  // (rad) an axis of the JogSpec's frame.
  void stepJog(const JogSpec& spec, double amount);
  // Built-in gripper, vacuum cup or gripper hand; open and close also write the gripper output.
  void gripper(GripCmd action);
  // A value of the built-in gripper's main joint; for a gripper hand, an opening 0 … 1.
  void gripper(double mainJointValue);
  // Critically damped PID gains for bandwidth from the mass matrix's diagonal; emits "ctl:pid".
  void autoTune();

  // The per-frame step; dt is the frame time (0.001 … 0.05 s).
  void update(double dt);

  double friction(int d, double v) const;
  void computeTorques();
  void stepDynamics(double dt);

private:
  friend class JogMotion;
  struct DynScratch {
    Fk fk;
    Segments sg;
    std::vector<double> qd, qdr, qdd, zero, ff, bias, M, Minv, work, rhs, acc, tau;
  };
  void dropMotion();
  // Writes output i directly (not through IO.setDO, which would command the gripper again).
  void writeDO(int i, int value);
  std::optional<M4> trackFrame(const std::string& name) const;
  void keepOnConveyor(double dt);
  void warnLimit(const std::string& joint);

  DynScratch dyn_;
  std::vector<double> prevQd_;
  double limitWarnAt_ = -1e9;  // simTime of the last " reached its limit" warning
};

}  // namespace vantor
