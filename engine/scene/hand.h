#pragma once
// What the grasp logic needs of the robot that holds parts: the controller's robot, its gripper
// motion, its suction and the digital I/O. The scene objects sit below the controller, so the
// controller's floor implements this and hands it to them.
#include <optional>

namespace vantor {

class RobotInstance;

class Hand {
public:
  virtual ~Hand() = default;
  // The controller's robot; null without one.
  virtual RobotInstance* robot() const = 0;
  // Whether a gripper motion is running.
  virtual bool gripMoving() const = 0;
  // Ends the gripper motion with no finger keeping a speed from it.
  virtual void stopGripMotion() = 0;
  // Whether a suction tool can be switched, and switching it on rb.
  virtual bool canSetSuction() const = 0;
  virtual void setSuction(RobotInstance& rb, bool on) = 0;
  // Whether digital output i is 1; none for an output that does not exist.
  virtual std::optional<bool> output(int i) const = 0;
  // Sets digital input i when it differs.
  virtual void setInput(int i, int v) = 0;
};

}  // namespace vantor
