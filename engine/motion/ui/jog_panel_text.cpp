/*
 * Computes the Jog panel's labels, increments, targets and speeds without touching widgets or
 * changing the engine. Values cross between display units and SI here through Units, with lengths
 * and angles chosen by joint type or axis index. The step strings link both sides: the panel shows
 * them, stepOrHold() validates them and the panel parses the accepted ones as numbers.
 */
#include "engine/motion/ui/jog_panel_text.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "engine/core/pose.h"
#include "engine/core/units.h"
#include "engine/motion/controller.h"
#include "engine/robot/robot_instance.h"

namespace vantor {

std::vector<StepChoice> stepChoices(bool metric) {
  // Apart from HOLD, each value must stay parseable by std::stod, since the same string serves as
  // label and increment.
  std::vector<StepChoice> out{{HOLD, "Hold", "Move while the button is held"}};
  for (const char* v : metric ? std::vector<const char*>{"0.1", "1", "10"} : std::vector<const char*>{".001", ".01", "0.1"})
    out.push_back({v, v, std::string("Step ") + v + " per click"});
  return out;
}

std::string stepOrHold(const std::string& inc, bool metric) {
  for (const StepChoice& c : stepChoices(metric))
    if (c.value == inc) return inc;
  return HOLD;
}

std::string jogRowLabel(const RobotInstance& rb, int dof) {
  const std::vector<int>& group = rb.groupDofs();
  const auto at = std::find(group.begin(), group.end(), dof);
  // The number is the position in the group, not the joint index: with a group of 2, 0, 1, joint 0
  // is "J2".
  if (at != group.end()) return "J" + std::to_string(at - group.begin() + 1);
  const std::string& name = rb.kin->dofs[dof].name;
  if (rb.cfg.gripper && rb.cfg.gripper->joint == name) return "Grip";
  std::string s = name.substr(0, 3);
  // The cast matters because toupper is undefined for negative char values; an empty name stays
  // empty.
  if (!s.empty()) s[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(s[0])));
  return s;
}

std::vector<int> groupRows(const RobotInstance& rb) { return rb.groupDofs(); }

std::vector<int> auxiliaryRows(const RobotInstance& rb) {
  std::vector<int> out;
  const std::vector<int>& group = rb.groupDofs();
  for (int d = 0; d < static_cast<int>(rb.kin->dofs.size()); ++d)
    if (std::find(group.begin(), group.end(), d) == group.end()) out.push_back(d);
  return out;
}

double jointStep(const Units& u, bool prismatic, double inc) { return prismatic ? u.linIn(inc) : u.angIn(inc); }

double axisStep(const Units& u, int axis, double inc) { return axis < 3 ? u.linIn(inc) : u.angIn(inc); }

std::string widestJointValue(const Units& u, bool prismatic, double lo, double hi) {
  auto shown = [&](double v) {
    // An unbounded joint still fits four digits before the point.
    const double d = std::isfinite(v) ? (prismatic ? u.lin(v) : u.ang(v)) : (v < 0 ? -9999 : 9999);
    return fmt(d, prismatic ? u.linDp() : u.angDp());
  };
  const std::string a = shown(lo), b = shown(hi);
  // Compares text length, not magnitude. With two decimals "-90.00" and "100.00" tie at six
  // characters, and the lower limit's text is returned.
  return a.size() >= b.size() ? a : b;
}

double typedJointTarget(const Units& u, bool prismatic, double typed, double lo, double hi) {
  // Converted before clamping, because the limits are in SI.
  return clamp(prismatic ? u.linIn(typed) : u.angIn(typed), lo, hi);
}

std::string goToPoseFrame(const std::string& active) { return active == "tool" ? "base" : active; }

std::string noIkText(const Units& u, double positionErrorM) {
  return "No IK solution (error " + fmt(u.lin(positionErrorM), 1) + " " + std::string(u.linU()) + ")";
}

std::vector<double> poseIn(const M4& frame, const M4& tcp) {
  const Pose p = matToPose(M4::invert(frame) * tcp);
  return {p.xyz.x, p.xyz.y, p.xyz.z, p.rpy.x, p.rpy.y, p.rpy.z};
}

// The floor keeps a low jog speed from producing a move that barely advances.
double jogLinSpeed(const Ctl& ctl) { return std::max(0.02, ctl.cartJogLin * ctl.jogSpeed); }
double jogAngSpeed(const Ctl& ctl) { return std::max(0.1, ctl.cartJogAng * ctl.jogSpeed); }
// A jogSpeed of 0.3 gives 0.6, and from 0.5 upwards the result stays at 1.
double poseMoveSpeed(const Ctl& ctl) { return std::min(1.0, 2 * ctl.jogSpeed); }

}  // namespace vantor
