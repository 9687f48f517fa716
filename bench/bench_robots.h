#pragma once
// The robots the benchmarks run on.
#include <map>
#include <memory>

#include "engine/core/queue_executor.h"
#include "engine/description/urdf.h"
#include "engine/robot/builtin.h"
#include "engine/robot/robot_load.h"

namespace vantor::bench {

// The built-in MX58 through the load pipeline, with meshes and spheres; none when its meshes are absent.
inline std::unique_ptr<RobotInstance> loadMx58() {
  const BuiltinDef* def = BUILTIN().byId("mx58_2");
  QueueExecutor executor;
  RobotLoader loader(executor);
  if (!def || !loader.assets().found()) return nullptr;
  std::unique_ptr<RobotInstance> out;
  loader.buildBuiltin(*def, nullptr, [&](std::unique_ptr<RobotInstance> rb) { out = std::move(rb); });
  executor.runUntil([&] { return out != nullptr; });
  return out;
}

// The MX58's kinematics alone: its model and definition, no meshes.
inline std::unique_ptr<RobotInstance> mx58Model() {
  const BuiltinDef& d = *BUILTIN().byId("mx58_2");
  RobotConfig cfg;
  cfg.base = d.base;
  cfg.tip = d.tip;
  cfg.tool.xyz = d.tool.xyz;
  cfg.tool.rpy = d.tool.rpy;
  cfg.home = std::map<std::string, double>(d.home.begin(), d.home.end());
  cfg.placement = d.placement;
  return std::make_unique<RobotInstance>(std::make_shared<RobotModel>(URDF::parse(d.urdf)), cfg);
}

}  // namespace vantor::bench
