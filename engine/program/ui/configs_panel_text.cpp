/*
 * Derives the panel's texts and indices from a ConfigsPanel without touching widgets or changing
 * the state. An index of -1 stands for "none" throughout, and the functions check indices against
 * the list before using them.
 */
#include "engine/program/ui/configs_panel_text.h"

#include "engine/core/pose.h"
#include "engine/core/units.h"
#include "engine/program/paths.h"
#include "engine/robot/robot_instance.h"

namespace vantor {

std::string configsTab(const std::optional<ConfigsPanel>& p) {
  return p ? "Configurations \u00b7 " + p->t : std::string("Configurations");
}

std::string configsTarget(const ConfigsPanel& p) {
  return p.t + " \u00b7 " + std::to_string(p.sols.size()) + " configuration" + plural(p.sols.size());
}

std::vector<std::string> configTags(const ConfigsPanel& p, size_t i) {
  std::vector<std::string> out;
  if (static_cast<int>(i) == p.cur) out.emplace_back("current");
  if (i < p.sols.size() && p.sols[i].self) out.emplace_back("collides");
  return out;
}

// A rotating joint at 1.5708 rad reads 90.0 and a sliding one at 0.25 m reads 250.0. The list ends
// early if q is too short for a joint.
std::string configJoints(const RobotInstance& rb, std::span<const double> q) {
  std::string out;
  for (int d : rb.groupDofs()) {
    if (static_cast<size_t>(d) >= q.size()) break;
    const double v = rb.kin->dofs[d].prismatic ? q[d] * 1000 : deg(q[d]);
    out += (out.empty() ? "" : ", ") + fmt(v, 1);
  }
  return out;
}

const Config* ghostConfig(const ConfigsPanel& p) {
  // Hover comes first, so that pointing at an entry previews it without changing the selection.
  for (int i : {p.hover, p.sel})
    if (i >= 0 && i < static_cast<int>(p.sols.size())) return &p.sols[i];
  return nullptr;
}

// The first match wins if several entries count as the same.
int currentConfig(const RobotInstance& rb, const ConfigsPanel& p, std::span<const double> stored) {
  for (size_t i = 0; i < p.sols.size(); ++i)
    if (Configs::same(rb, p.sols[i].q, stored)) return static_cast<int>(i);
  return -1;
}

}  // namespace vantor
