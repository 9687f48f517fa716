/*
 * Keeps a robot's kinematics, dynamics and joint state in step with its model. The constructor
 * copies the configuration into the instance and calls rebuild(), which derives a new Kin and Dyn,
 * swaps them in and refills home, the joint vectors and the gripper. setGroup() is the shorter
 * path: it changes the group and the dynamics but leaves joint values alone. Both write the group
 * in use back to cfg, raise version and emit their event last, so listeners find the finished
 * state.
 */
#include "engine/robot/robot_instance.h"

#include <algorithm>

#include "engine/core/bus.h"
#include "engine/core/bus_events.h"
#include "engine/core/error.h"

namespace vantor {

namespace {

RobotTool toolFrom(const ToolSettings& s) {
  RobotTool t;
  if (s.name) t.name = *s.name;
  if (s.xyz) t.xyz = *s.xyz;
  if (s.rpy) t.rpy = *s.rpy;
  if (s.mass) t.mass = *s.mass;
  if (s.cog) t.cog = *s.cog;
  return t;
}

// The configured group when both of its links exist and it can be set, else the automatic one.
void chooseGroup(const RobotModel& model, Kin& k, const RobotConfig& cfg) {
  if (model.links.contains(cfg.base) && model.links.contains(cfg.tip)) {
    try {
      k.setGroup(cfg.base, cfg.tip);
      return;
    } catch (const Error&) {
      // An invalid stored group falls back to the automatic one without a word.
    }
  }
  AutoGroup g = autoGroup(model, k);
  k.setGroup(g.base, g.tip);
}

}  // namespace

// Placement and tool must be set before rebuild(), which reads both. A null model throws before
// anything dereferences it.
RobotInstance::RobotInstance(std::shared_ptr<RobotModel> m, RobotConfig c, Bus* bus)
    : model(std::move(m)), cfg(std::move(c)), bus_(bus) {
  if (!model) throw Error("robot instance without a model");
  source = cfg.source;
  id = cfg.id ? *cfg.id : "urdf:" + model->name;
  name = cfg.name ? *cfg.name : model->name;
  tool = toolFrom(cfg.tool);
  if (cfg.placement) placement = *cfg.placement;
  rebuild(true);
}

void RobotInstance::rebuild(bool first) {
  std::map<std::string, double, std::less<>> kept;
  if (!first && kin) {
    // Values are saved by joint name because an edit can add, remove or reorder joints, which
    // shifts the indexes.
    for (size_t d = 0; d < kin->dofs.size() && d < q.size(); ++d) kept[kin->dofs[d].name] = q[d];
    URDF::finish(*model);
  }

  auto newKin = std::make_unique<Kin>(std::shared_ptr<const RobotModel>(model));
  newKin->placement = poseMat(placement);
  chooseGroup(*model, *newKin, cfg);
  auto newDyn = std::make_unique<Dyn>(*newKin);

  std::vector<double> newHome = homeFor(*newKin);
  std::vector<double> newQ = newHome;
  for (size_t d = 0; d < newKin->dofs.size(); ++d)
    if (auto it = kept.find(newKin->dofs[d].name); it != kept.end()) newQ[d] = it->second;
  // A kept value may lie outside limits that the edit has narrowed.
  newKin->clampQ(newQ);

  // Everything that can fail is done: the instance takes the new state. The old dynamics refer to
  // the old kinematics, so they go first.
  dyn = std::move(newDyn);
  kin = std::move(newKin);
  // Storing the group actually chosen makes the next rebuild start from it, even when the
  // configured one was replaced.
  cfg.base = kin->group.base;
  cfg.tip = kin->group.tip;
  // The new Dyn does not know the tool and payload yet, so this has to follow the swap.
  syncPayload();
  home = std::move(newHome);
  q = std::move(newQ);
  qd.assign(kin->n, 0.0);
  qdd.assign(kin->n, 0.0);
  tau.assign(kin->n, 0.0);
  detectGripper();
  ++version;
  if (bus_) bus_->emit(ev::robotRebuilt, this);
}

std::vector<double> RobotInstance::homeFor(const Kin& k) const {
  std::vector<double> h(k.n, 0.0);
  for (int d = 0; d < k.n; ++d) {
    if (auto it = cfg.home.find(k.dofs[d].name); it != cfg.home.end()) {
      h[d] = it->second;
      continue;
    }
    auto [lo, hi] = k.limits(d);
    // Zero is home when the limits allow it, otherwise the middle: limits -1 to 2 give 0, limits
    // 0.5 to 1.5 give 1.
    h[d] = lo <= 0 && 0 <= hi ? 0.0 : (lo + hi) / 2;
  }
  return h;
}

void RobotInstance::detectGripper() {
  // A configured gripper survives while its main joint is still a degree of freedom, losing only
  // followers whose joint left the model. Otherwise it is detected anew: the first matching joint
  // outside the planning group becomes the main one, later matches follow it.
  if (cfg.gripper && kin->dofIndex.count(cfg.gripper->joint)) {
    auto& follow = cfg.gripper->follow;
    follow.erase(std::remove_if(follow.begin(), follow.end(),
                                [&](const GripJoint& g) { return !model->joints.contains(g.joint); }),
                 follow.end());
    return;
  }
  cfg.gripper.reset();
  const auto& inGroup = kin->group.col;
  for (int d = 0; d < kin->n; ++d) {
    if (inGroup[d] >= 0 || !gripperish(kin->dofs[d].name)) continue;
    GripJoint g = gripJoint(kin->dofs[d].name);
    if (!cfg.gripper)
      cfg.gripper = Gripper{g.joint, g.open, g.closed, {}};
    else
      cfg.gripper->follow.push_back(std::move(g));
  }
}

void RobotInstance::applyPlacement() { kin->placement = poseMat(placement); }

void RobotInstance::syncPayload() {
  double m = tool.mass + payload.mass;
  // The centre is the mass-weighted mean: 1 kg at z 0.1 and 3 kg at z 0.3 give 4 kg at 0.25. The
  // zero-mass case avoids dividing by zero.
  V3 cog = m > 0 ? (tool.cog * tool.mass + payload.cog * payload.mass) * (1.0 / m) : V3{};
  dyn->payload = {m, cog};
}

void RobotInstance::setGroup(const std::string& base, const std::string& tip) {
  // This call may throw, so it comes before any change to cfg, dyn or version.
  kin->setGroup(base, tip);
  cfg.base = kin->group.base;
  cfg.tip = kin->group.tip;
  dyn = std::make_unique<Dyn>(*kin);
  syncPayload();
  ++version;
  if (bus_) bus_->emit(ev::robotGroup, this);
}

std::optional<double> RobotInstance::gripperValue() const {
  if (!cfg.gripper) return std::nullopt;
  auto it = kin->dofIndex.find(cfg.gripper->joint);
  if (it == kin->dofIndex.end() || it->second >= static_cast<int>(q.size())) return std::nullopt;
  return q[it->second];
}

GripJoint RobotInstance::gripJoint(const std::string& joint) const {
  GripJoint g{joint, 0, 0};
  const Joint* j = model->joints.get(joint);
  if (!j || !j->limit || j->limit->continuous || j->type == JointType::continuous) return g;
  const Limit& l = *j->limit;
  if (j->type == JointType::prismatic) {
    g.open = l.upper;
    // The closed value is the point of the range nearest zero: limits 0.01 to 0.04 close at 0.01,
    // limits -0.02 to 0.04 close at 0.
    g.closed = std::max(l.lower, std::min(0.0, l.upper));
  } else {
    g.open = l.lower;
    g.closed = l.upper;
  }
  return g;
}

std::vector<GripJoint> RobotInstance::gripList(const std::optional<Gripper>& gripper) {
  if (!gripper) return {};
  std::vector<GripJoint> list{{gripper->joint, gripper->open, gripper->closed}};
  list.insert(list.end(), gripper->follow.begin(), gripper->follow.end());
  return list;
}

}  // namespace vantor
