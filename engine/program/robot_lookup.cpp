/*
 * Resolves the robot names and joint numbers written in programs to indices, comparing names in a
 * normalised form so that case, spaces and punctuation do not matter.
 */
#include "engine/program/robot_lookup.h"

#include "engine/core/error.h"
#include "engine/kin/kinematics.h"

namespace vantor {

std::string normaliseRobotName(std::string_view name) {
  std::string out;
  out.reserve(name.size());
  for (char c : name) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) out.push_back(c);
  }
  return out;
}

RobotMatch robotByName(std::string_view name, std::span<const ProgramRobot> robots) {
  RobotMatch out;
  const std::string n = normaliseRobotName(name);
  if (n.empty()) return out;
  std::vector<size_t> found;
  for (size_t i = 0; i < robots.size(); ++i)
    if (normaliseRobotName(robots[i].name) == n || normaliseRobotName(robots[i].key) == n) found.push_back(i);
  // Prefixes count only when nothing matched in full, and only for names, not keys. With robots
  // "Arm" and "Arm 2", "arm" finds the first alone, while "ar" leaves both as ambiguous.
  if (found.empty())
    for (size_t i = 0; i < robots.size(); ++i)
      if (normaliseRobotName(robots[i].name).starts_with(n)) found.push_back(i);
  if (found.size() == 1)
    out.robot = found[0];
  else if (found.size() > 1)
    out.ambiguous = std::move(found);
  return out;
}

int jointDof(int n, const Kin& kin) {
  const auto& dofs = kin.group.dofs;
  // Checked before n - 1 is used as an index: joint 1 is dofs[0], and 0 or a negative number
  // throws.
  if (n < 1 || n > static_cast<int>(dofs.size()))
    throw Error("joint " + std::to_string(n) + " doesn't exist (1 … " + std::to_string(dofs.size()) + ")");
  return dofs[n - 1];
}

}  // namespace vantor
