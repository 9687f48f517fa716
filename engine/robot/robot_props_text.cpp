/*
 * Builds the texts of the robot settings panel from an instance's current state, without changing
 * it. propsTabs decides which sections exist, and the key of a tab is what propsSummary expects
 * back to produce that tab's line. Lengths and joint values pass through Units, with no decimals
 * in metric and three otherwise.
 */
#include "engine/robot/robot_props_text.h"

#include <algorithm>

#include "engine/core/units.h"
#include "engine/robot/robot_instance.h"

namespace vantor {

namespace {

// An arm with 7 degrees of freedom and a planning group of 6 has one left over to control, so it
// gets the section even without a configured gripper.
bool hasGripSection(const RobotInstance& rb) {
  if (rb.cfg.gripper) return true;
  const std::vector<int>& group = rb.groupDofs();
  return static_cast<int>(group.size()) < rb.kin->n;
}

std::string lengths(const V3& v, const Units& u, int dp) {
  return fmt(u.lin(v.x), dp) + ", " + fmt(u.lin(v.y), dp) + ", " + fmt(u.lin(v.z), dp) + " " + std::string(u.linU());
}

}  // namespace

std::vector<PropsTab> propsTabs(const RobotInstance& rb) {
  std::vector<PropsTab> out{{"ee", "Tool", "End effector"},
                            {"tcp", "TCP", "Tool centre point"},
                            {"mount", "Mounting", "Mounting"},
                            {"home", "Home", "Home pose"}};
  if (hasGripSection(rb)) out.push_back({"grip", "Gripper", "Gripper control"});
  out.push_back({"chain", "Chain", "Planning chain"});
  return out;
}

std::string propsHead(const RobotInstance& rb) {
  std::string source = "Pasted URDF";
  if (!rb.source || rb.source->kind == RobotSource::Kind::builtin) {
    // Without a source, an id in the configuration is what separates a built-in robot from pasted
    // text.
    source = rb.source || rb.cfg.id ? "Built-in URDF" : "Pasted URDF";
  } else if (!rb.source->mainPath.empty()) {
    // With no slash in the path, npos + 1 wraps to 0 and the whole path is the name.
    source = rb.source->mainPath.substr(rb.source->mainPath.find_last_of('/') + 1);
  }
  return std::to_string(rb.groupDofs().size()) + "-DOF chain \u00b7 " + std::to_string(rb.model->links.size()) + " links \u00b7 " +
         source;
}

std::string propsSummary(const RobotInstance& rb, const std::string& tab, const Units& units) {
  if (tab == "tcp") return lengths(rb.tool.xyz, units, units.metric ? 0 : 3);
  if (tab == "mount")
    return rb.placement == Pose{} ? "At world origin" : lengths(rb.placement.xyz, units, units.metric ? 0 : 3);
  if (tab == "home") {
    std::string out;
    for (int d : rb.groupDofs()) {
      // The home pose may hold fewer values than there are degrees of freedom; those without one
      // are left out.
      if (static_cast<size_t>(d) >= rb.home.size()) continue;
      const std::string type = rb.kin->dofs[d].prismatic ? "prismatic" : "revolute";
      out += (out.empty() ? "" : ", ") + fmt(units.jv(type, rb.home[d]), units.metric ? 0 : 3) + std::string(units.ju(type));
    }
    return out;
  }
  if (tab == "grip") {
    // A fitted tool takes precedence over the configured gripper.
    if (rb.ee) return "Not fitted";
    if (!rb.cfg.gripper) return "None";
    const size_t n = RobotInstance::gripList(rb.cfg.gripper).size();
    return n > 1 ? std::to_string(n) + " joints" : rb.cfg.gripper->joint;
  }
  if (tab == "chain") return rb.kin->group.base + " \u2192 " + rb.kin->group.tip;
  if (tab == "ee") return rb.ee ? rb.ee->mode : "Gripper";
  // An unknown key gives an empty summary, not an error.
  return {};
}

}  // namespace vantor
