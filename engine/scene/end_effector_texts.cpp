/*
 * Turns the state of a robot's fitting into display text. The summary reports a fitted pointer
 * first, then an imported tool, and falls back to the robot's own tool name.
 */
#include "engine/scene/end_effector_texts.h"

#include "engine/robot/robot_instance.h"
#include "engine/scene/end_effector.h"
#include "engine/scene/pointer.h"

namespace vantor {

namespace {

// The robot's own tool: the one it had before a pointer or tool was fitted.
const RobotTool& ownTool(const RobotInstance& rb) { return rb.ee ? rb.ee->tool : rb.tool; }

// While a pointer or tool is fitted, the name comes from the tool saved in rb.ee, so the "gripper"
// choice keeps its label.
std::string ownName(const RobotInstance& rb) {
  const std::string& n = ownTool(rb).name;
  return n.empty() || n == "tool0" ? "Flange" : n;
}

}  // namespace

std::string endEffectorSummary(const EndEffector& ee, const RobotInstance& rb) {
  if (EndEffector::mode(rb) == "pointer") return "Pointer";
  if (const Tool* t = ee.tool(rb)) return t->name;
  return ownName(rb);
}

std::string pointerHint(double k, bool automatic, const Units& units) {
  const double len = (PointerLen::shank + PointerLen::cone) * k;
  return "A " + fmt(units.lin(len), 0) + " " + std::string(units.linU()) + " stylus" +
         (automatic ? ", sized to this robot" : "") + ". The TCP is at its tip.";
}

std::vector<std::pair<std::string, std::string>> endEffectorChoices(const EndEffector& ee, const RobotInstance& rb) {
  std::vector<std::pair<std::string, std::string>> out{{"gripper", ownName(rb)}, {"pointer", "Pointer"}};
  // The value carries the id rather than the name, so two tools with equal names remain separate
  // choices.
  for (const Tool& t : ee.tools) out.push_back({"tool:" + std::to_string(t.id), t.name});
  return out;
}

}  // namespace vantor
