#pragma once
// What the Jog panel shows and computes, as plain functions of the engine's state, so that tests
// reach them without widgets: the step choices, row labels, increments in SI, the "Go to pose"
// frame and the speeds of a jog move.
#include <string>
#include <vector>

#include "engine/core/mat4.h"

namespace vantor {

class Ctl;
class Units;
class RobotInstance;

struct StepChoice {
  std::string value, label, tooltip;
};

inline constexpr const char* HOLD = "cont";

// "Hold" then three increments, in display units (metric: 0.1, 1, 10; else .001, .01, 0.1).
std::vector<StepChoice> stepChoices(bool metric);
// inc when it is among the choices, else "Hold".
std::string stepOrHold(const std::string& inc, bool metric);

// "J" + the arm joint's number in planning-chain order, "Grip" for the built-in gripper's joint,
// else the first three letters of the joint's name.
std::string jogRowLabel(const RobotInstance& rb, int dof);
// The degrees of freedom of the planning group, then the others (the "Auxiliary" rows).
std::vector<int> groupRows(const RobotInstance& rb);
std::vector<int> auxiliaryRows(const RobotInstance& rb);

// One click's increment in SI: a joint's own unit (length for a sliding joint, else angle); for a
// Cartesian axis 0 … 2 the length unit, 3 … 5 the angle unit.
double jointStep(const Units& u, bool prismatic, double inc);
double axisStep(const Units& u, int axis, double inc);

// The longest value a joint's box shows between its limits (SI), in display units with the unit's
// decimals: "-125.00" for a joint from -125° to 90°, so that the minus sign is never cut off.
std::string widestJointValue(const Units& u, bool prismatic, double lo, double hi);
// A typed joint value (display units) as the target of a move: in SI, clamped to the limits.
double typedJointTarget(const Units& u, bool prismatic, double typed, double lo, double hi);

// The frame "Go to pose" works in: the active one, or "base" when the active one is "tool".
std::string goToPoseFrame(const std::string& active);
// "No IK solution (error 12.3 mm)".
std::string noIkText(const Units& u, double positionErrorM);
// The TCP pose in a frame: frame⁻¹ · tcp, as x y z (m) r p y (rad).
std::vector<double> poseIn(const M4& frame, const M4& tcp);

// Speeds of a Cartesian jog move: max(0.02 m/s, cartJogLin × jogSpeed), max(0.1 rad/s, cartJogAng × jogSpeed).
double jogLinSpeed(const Ctl& ctl);
double jogAngSpeed(const Ctl& ctl);
// The joint-move speed fraction of "MoveJ" in "Go to pose": 2 × jogSpeed, at most 1.
double poseMoveSpeed(const Ctl& ctl);

}  // namespace vantor
