#pragma once
// What the Robot settings option shows about a robot, computed without widgets: its head line, the
// tabs it has and each tab's summary.
#include <string>
#include <vector>

namespace vantor {

class RobotInstance;
class Units;

struct PropsTab {
  std::string key;    // "ee", "tcp", "mount", "home", "grip", "chain"
  std::string label;  // the tab's button
  std::string title;  // the open tab's title
};

inline constexpr const char* kPropsTabs[] = {"ee", "tcp", "mount", "home", "grip", "chain"};

// The tabs whose section exists for rb: every robot has them all but the gripper, which needs a
// degree of freedom outside the planning chain or a gripper of its own.
std::vector<PropsTab> propsTabs(const RobotInstance& rb);
// "{n}-DOF chain · {links} links · {source}"; source "Built-in URDF", the main file's name or "Pasted URDF".
std::string propsHead(const RobotInstance& rb);
std::string propsSummary(const RobotInstance& rb, const std::string& tab, const Units& units);

}  // namespace vantor
