/*
 * Builds one JSON object for a loaded robot by extending the object modelJson makes of its model.
 * instanceJson appends the instance's own facts in turn, and since ordered_json keeps insertion
 * order, the order of the statements is the order of the output. A gripper, reach or estimated
 * inertia the robot lacks is written as null, while args is left out unless the source is xacro.
 */
#include "tools/cli/instance_json.h"

#include "engine/app/app.h"
#include "tools/cli/model_json.h"

namespace vantor::cli {

using nlohmann::ordered_json;

namespace {

ordered_json v3(const V3& v) { return {v.x, v.y, v.z}; }

// The indexes are used unchecked, so each one must lie within kin.dofs.
ordered_json names(const Kin& kin, const std::vector<int>& dofs) {
  ordered_json out = ordered_json::array();
  for (int d : dofs) out.push_back(kin.dofs[d].name);
  return out;
}

ordered_json gripJson(const GripJoint& g) { return {{"joint", g.joint}, {"open", g.open}, {"closed", g.closed}}; }

}  // namespace

ordered_json instanceJson(const RobotInstance& rb) {
  ordered_json j = modelJson(*rb.model);
  if (rb.source && rb.source->xacro) {
    j["args"] = ordered_json::array();
    for (const ArgDecl& a : rb.source->argDefs)
      j["args"].push_back({{"name", a.name}, {"default", a.def ? ordered_json(*a.def) : nullptr}, {"value", a.value}});
  }
  const Kin& kin = *rb.kin;
  std::vector<int> all(kin.dofs.size());
  for (size_t d = 0; d < all.size(); ++d) all[d] = static_cast<int>(d);
  j["dofs"] = names(kin, all);
  j["group"] = {{"base", rb.cfg.base}, {"tip", rb.cfg.tip}, {"dofs", names(kin, rb.groupDofs())}};
  j["tool"] = {{"name", rb.tool.name},
               {"xyz", v3(rb.tool.xyz)},
               {"rpy", v3(rb.tool.rpy)},
               {"mass", rb.tool.mass},
               {"cog", v3(rb.tool.cog)}};
  ordered_json home = ordered_json::object();
  // rb.home is read by the same index as kin.dofs, so it needs a value for each of them.
  for (size_t d = 0; d < kin.dofs.size(); ++d) addDistinct(home, kin.dofs[d].name, rb.home[d]);
  j["home"] = home;
  if (rb.cfg.gripper) {
    // The main joint is packed as a GripJoint to share the followers' form; only it gets a follow
    // array.
    ordered_json g = gripJson({rb.cfg.gripper->joint, rb.cfg.gripper->open, rb.cfg.gripper->closed});
    g["follow"] = ordered_json::array();
    for (const GripJoint& f : rb.cfg.gripper->follow) g["follow"].push_back(gripJson(f));
    j["gripper"] = g;
  } else {
    j["gripper"] = nullptr;
  }
  j["reach"] = rb.reach ? ordered_json(*rb.reach) : nullptr;
  const M4 tcp = rb.tcp(rb.home);
  j["tcpHome"] = ordered_json(tcp.m);
  ordered_json spheres = ordered_json::object();
  for (const auto& [name, link] : rb.model->links) {
    auto it = rb.spheres.find(name);
    // A link without an entry in rb.spheres is written as 0, so each link of the model appears.
    addDistinct(spheres, name, it == rb.spheres.end() ? 0 : it->second.size());
  }
  j["spheres"] = spheres;
  j["estimatedInertia"] = rb.estimatedInertia ? ordered_json(*rb.estimatedInertia) : nullptr;
  j["missing"] = rb.missing;
  j["report"] = ordered_json::array();
  for (const ReportLine& line : loadReport(rb))
    j["report"].push_back({{"level", std::string(levelName(line.level))}, {"msg", line.msg}});
  return j;
}

}  // namespace vantor::cli
