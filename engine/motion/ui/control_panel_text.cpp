/*
 * Forms the Control panel's strings from plain values, without widgets or stored state, so the
 * results depend on the arguments alone. The one function that does more than format is the count
 * of moving links with estimated inertia, which walks the kinematic tree and feeds the warning
 * text.
 */
#include "engine/motion/ui/control_panel_text.h"

#include "engine/core/units.h"
#include "engine/robot/robot_instance.h"

namespace vantor {

std::string modeTitle(CtlMode m) {
  switch (m) {
    case CtlMode::position: return "Position";
    case CtlMode::velocity: return "Velocity";
    case CtlMode::effort: return "Effort";
  }
  // Reached only by a value outside the three enumerators.
  return {};
}

std::string modeDescription(CtlMode m) {
  switch (m) {
    case CtlMode::position: return "Joints follow the planned motion exactly, like a stiff industrial servo.";
    case CtlMode::velocity:
      return "Joints follow velocity commands through a first-order loop. Set them below, or run motions as usual.";
    case CtlMode::effort: return "A PID per joint computes torque, which drives the full rigid-body dynamics at 1 kHz.";
  }
  return {};
}

int gainDp(double v) { return v >= 100 ? 0 : v >= 1 ? 1 : 3; }

// A whole number of hertz drops its decimal: 8 gives "8 Hz target", 8.5 gives "8.5 Hz target".
std::string pidSummary(double bandwidthHz) { return fmt(bandwidthHz, bandwidthHz == static_cast<int>(bandwidthHz) ? 0 : 1) + " Hz target"; }

std::string feedForwardSummary(bool gravity, bool computedTorque) {
  if (gravity && computedTorque) return "gravity + computed torque";
  if (gravity) return "gravity";
  if (computedTorque) return "computed torque";
  return "off";
}

std::string velocitySummary(const Units& u) { return std::string(u.angU()) + "/s"; }

std::string cartLimitsSummary(const Units& u, double linMs, double angRads) {
  return fmt(u.lin(linMs), u.metric ? 0 : 3) + " " + std::string(u.linU()) + "/s · " + fmt(u.ang(angRads), u.metric ? 0 : 2) +
         " " + std::string(u.angU()) + "/s";
}

std::string payloadSummary(double kg) { return fmt(kg, 2) + " kg payload"; }

int movingEstimatedLinks(const RobotInstance& rb) {
  if (!rb.model || !rb.kin) return 0;
  const Kin& kin = *rb.kin;
  // Climbs from the link's parent joint to that joint's parent link and so on until the index is
  // negative, at the root. One joint on the way that is not fixed is enough.
  auto moves = [&kin](int link) {
    for (int j = kin.parentJ[link]; j >= 0; j = kin.parentJ[kin.J[j].p])
      if (kin.J[j].type != KinType::fixed) return true;
    return false;
  };
  int n = 0;
  for (const auto& [name, link] : rb.model->links) {
    const auto at = kin.li.find(name);
    // Adds 1 or 0. The order of the tests matters: at->second may be read only once the name was
    // found in kin.li.
    n += link.inertial && link.inertial->estimated && at != kin.li.end() && moves(at->second);
  }
  return n;
}

std::string estimatedInertiaText(int links) {
  return "Estimated inertia: the URDF had none for " + std::to_string(links) + " moving link" + (links == 1 ? "" : "s") +
         ", so it was worked out from the geometry.";
}

}  // namespace vantor
