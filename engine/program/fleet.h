#pragma once
// The station's other robots. Only the active robot runs under the controller with its control
// modes, dynamics and safety monitor; every other robot that a program line is for gets a light
// executor: the same path planner driving that robot's own reference, which the robot follows
// exactly. Executors share the controller's operating state, enabled flag, speed override and
// simulated time (they read them from Ctl, never copy them), so every stop, Disable and the
// override act on all robots at once.
//
// The fleet also keeps robots off each other (robot against robot, moving executors against fixed
// obstacles: a new contact while anything moves is a protective stop) and runs the multi-robot jog,
// in which the other robots' TCPs follow the jogged robot's TCP.
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/mat4.h"
#include "engine/motion/controller.h"
#include "engine/motion/sphere_set.h"
#include "engine/program/execution.h"

namespace vantor {

struct ProgramContext;
struct LibraryEntry;
struct SceneObject;

// The drive of one other robot of the station. Every planner and stop operation (segJ, runSeg,
// queueSeg, here, stop, canMove, limitsOf …) acts on its own reference and motion; canMove refuses
// exactly when the controller refuses.
class RobotExecutor : public RobotDrive {
public:
  // ref.q starts at the robot's joints, qd and qdd at zero.
  RobotExecutor(ProgramContext& e, RobotInstance& robot, std::string key, std::string name);

  std::string key;   // the station robot's key
  std::string name;  // its station name, in front of every message
  uint64_t version = 0;  // the robot instance's version when the executor was made

  // Drops its motion and raises the controller's protective stop with name + ": " + msg, which
  // halts the program and freezes every robot.
  void protectiveStop(const std::string& msg, std::vector<std::string> hits = {}) override;
  // Moves the fingers only: no digital output is written (the outputs belong to the active robot)
  // and a vacuum cup on this robot is not switched. A built-in gripper moves every finger joint to
  // the same fraction of its own travel; a gripper hand tool to opening 0 (close) or 1 (open).
  void gripper(GripCmd action);
  // A value of the built-in gripper's main joint; for a gripper hand, an opening clamped to 0 … 1.
  void gripper(double mainJointValue);

  // One frame: frozen (everything dropped, the reference at the robot's joints) while the controller
  // is stopped, in an emergency stop or disabled; else the motion, then the gripper; the robot's
  // joints become the reference's whatever the controller's mode.
  void step(double dt);
  bool moving() const { return motion || grip; }
};

class Fleet {
public:
  // Installs App's after-update step (multi-robot jog, then step), fills program execution's fleet
  // seam, and chains onto the controller's Reset, so that the contacts present at a Reset are
  // tolerated until they clear.
  explicit Fleet(ProgramContext& e);
  Fleet(const Fleet&) = delete;
  Fleet& operator=(const Fleet&) = delete;

  std::map<std::string, std::unique_ptr<RobotExecutor>> execs;  // by station robot key
  std::vector<std::string> hits;                    // contacts of the last check, each once, in check order
  std::optional<std::vector<std::string>> recover;  // after a Reset: the contacts present then

  // Whether the gizmo is being dragged, filled by the viewport; unset: never.
  std::function<bool()> dragging;

  // The executor of station robot en (loaded, not the active one): the existing one when it was
  // made for the same robot instance, else a new one replacing any older one for that key.
  RobotExecutor& exec(LibraryEntry& en);
  // The executor for key, or null.
  RobotExecutor* find(const std::string& key);
  // Any executor has a motion or a gripper motion.
  bool moving() const;
  // A controlled stop of every executor that has a motion (program Pause and Stop).
  void stopAll();
  // Forgets every executor with its motions, the hits and the tolerated contacts (program start).
  void clear();
  // A new or opened station: clear(), and the multi-robot jog off.
  void resetStation();

  // Per frame after the multi-robot jog: executors whose robot left the station or was rebuilt are
  // forgotten, the others step; then check().
  void step(double dt);
  // The contact check: robots against robots, moving executors against fixed obstacles; the first
  // fresh contact while something moves is a protective stop.
  void check();

  // The multi-robot jog. Available with at least two station robots.
  bool multiJog = false;
  bool multiJogAvailable() const;
  // Switches it and reports the change; refused while unavailable.
  void setMultiJog(bool on);
  // Every frame before step(): the other robots keep the pose they had relative to the active TCP
  // when following started.
  void jogFollow();

private:
  struct Follower {
    std::string key;
    RobotInstance* rb = nullptr;
    M4 T0;
  };
  struct Follow {
    const RobotInstance* active = nullptr;
    M4 inv;  // inverse of the active TCP when following started
    std::vector<Follower> robots;
  };
  // One station robot's world spheres at its joints for this check.
  struct Body {
    const LibraryEntry* en = nullptr;
    WorldSpheres ws;
    Sphere bound;
  };

  bool somethingMoves() const;
  // Every loaded station robot as programs name it.
  std::vector<ProgramRobot> programRobots();
  ExecContext* context(const std::string& key);
  // The stored program's targets of a robot that is not active, read once per program run.
  Targets& storedTargets(const LibraryEntry& en);
  bool touches(const Body& a, const Body& b) const;
  // Appends to now_ the message made of parts, reusing the strings kept there.
  void note(size_t& count, std::initializer_list<std::string_view> parts);

  ProgramContext& e_;
  std::optional<Follow> follow_;
  // What a program's robot blocks run on, by key, and the stored targets they read; kept until
  // the next program start, so the pointers program execution holds stay valid while it runs.
  std::map<std::string, ExecContext> contexts_;
  std::map<std::string, Targets> stored_;
  std::vector<Body> bodies_;
  std::vector<std::string> now_;  // scratch: this check's contacts, reused from check to check
};

}  // namespace vantor
