/*
 * Owns the station's tools and decides what each robot carries at its tip: its own gripper, the
 * pointer, or a tool named by a "tool:" mode with its id. A change goes through set, which puts
 * the old tool down, undoes the previous fit, fits the new one and then brings payload, spheres,
 * log and listeners up to date. The record in rb.ee keeps the robot's own tool and gripper for the
 * way back, and the mount matrix B from which visuals and TCP are placed. Tool coordinates are in
 * file units, so the tool's scale comes in wherever they meet the robot or the world.
 */
#include "engine/scene/end_effector.h"

#include <algorithm>
#include <cmath>

#include "engine/core/bus_events.h"
#include "engine/core/error.h"
#include "engine/robot/robot_instance.h"
#include "engine/robot/robot_spheres.h"
#include "engine/scene/hand_models.h"
#include "engine/scene/pointer.h"
#include "engine/scene/scene_context.h"
#include "engine/scene/tcp_guess.h"

namespace vantor {
namespace {

constexpr std::string_view TOOL_MODE = "tool:";

std::optional<int> toolIdOf(std::string_view mode) {
  if (mode.substr(0, TOOL_MODE.size()) != TOOL_MODE) return std::nullopt;
  // std::stoi throws when there are no digits or the number does not fit an int; both count as no
  // tool.
  try {
    return std::stoi(std::string(mode.substr(TOOL_MODE.size())));
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

// Every link below the tip, through the joints.
std::set<std::string> linksBelow(const RobotModel& model, const std::string& tip) {
  // The set also marks visited links: a child goes on the open list only when newly inserted, so a
  // loop in the joints cannot run forever. It starts without the tip, which stays visible and
  // carries the fitted visuals.
  std::set<std::string> out;
  std::vector<std::string> open{tip};
  while (!open.empty()) {
    std::string link = open.back();
    open.pop_back();
    for (const auto& [name, j] : model.joints)
      if (j.parent == link && out.insert(j.child).second) open.push_back(j.child);
  }
  return out;
}

void dropFittedVisuals(RobotInstance& rb) {
  for (auto& [link, list] : rb.visuals)
    std::erase_if(list, [](const VisualEntry& v) { return v.fitted; });
}

// The mesh of one colour group, for a finger-gripper piece drawn on its own.
std::shared_ptr<const TriangleSoup> groupSoup(const TriangleSoup& m, const MeshGroup& g) {
  // A group counts vertices and the arrays hold three floats for each, hence the factor 3. The
  // copied group starts again at 0.
  auto out = std::make_shared<TriangleSoup>();
  out->pos.assign(m.pos.begin() + g.first * 3, m.pos.begin() + (g.first + g.count) * 3);
  out->nrm.assign(m.nrm.begin() + g.first * 3, m.nrm.begin() + (g.first + g.count) * 3);
  out->groups = {{0, g.count, g.color}};
  updateBounds(*out);
  return out;
}

}  // namespace

EndEffector::EndEffector(SceneContext& e) : e_(e) {
  // The callbacks capture this, so the object must stay at its address for as long as the seam can
  // call them.
  GraspToolSeam& seam = e.sceneObjs.tools;
  seam.suction = [this](const RobotInstance& rb) -> std::optional<bool> {
    // No value means the robot has no vacuum tool, which differs from one whose suction is off.
    if (!vacuum(rb)) return std::nullopt;
    return rb.vac;
  };
  seam.handOpening = [this](const RobotInstance& rb) -> std::optional<double> {
    if (!hand(rb)) return std::nullopt;
    return rb.gf.value_or(1);
  };
  seam.vacDO = [this](const RobotInstance& rb) -> std::optional<int> {
    const Tool* t = tool(rb);
    if (!t || t->grip != "vacuum") return std::nullopt;
    return t->vacDO;
  };
}

// An empty rb.ee stands for "gripper", so that mode has no record of its own.
std::string EndEffector::mode(const RobotInstance& rb) { return rb.ee ? rb.ee->mode : "gripper"; }

Tool* EndEffector::find(int id) {
  for (Tool& t : tools)
    if (t.id == id) return &t;
  return nullptr;
}

const Tool* EndEffector::find(int id) const { return const_cast<EndEffector*>(this)->find(id); }

Tool* EndEffector::tool(const RobotInstance& rb) {
  std::optional<int> id = rb.ee ? toolIdOf(rb.ee->mode) : std::nullopt;
  return id ? find(*id) : nullptr;
}

const Tool* EndEffector::tool(const RobotInstance& rb) const { return const_cast<EndEffector*>(this)->tool(rb); }

bool EndEffector::vacuum(const RobotInstance& rb) const {
  const Tool* t = tool(rb);
  return t && t->grip == "vacuum";
}

const Tool* EndEffector::hand(const RobotInstance& rb) const {
  const Tool* t = tool(rb);
  return t && t->grip && handModel(*t->grip) ? t : nullptr;
}

std::vector<RobotInstance*> EndEffector::robots() const {
  std::vector<RobotInstance*> out;
  for (const LibraryEntry& en : e_.library.entries)
    if (en.rb) out.push_back(en.rb.get());
  return out;
}

// At most one robot should match, because set takes a tool off its former holder before fitting
// it.
RobotInstance* EndEffector::holder(const Tool& t) const {
  const std::string m = std::string(TOOL_MODE) + std::to_string(t.id);
  for (RobotInstance* rb : robots())
    if (mode(*rb) == m) return rb;
  return nullptr;
}

// The farthest link origin from the root with all joints at zero, a size estimate for the pointer
// rather than the true working range.
double EndEffector::reach(const RobotInstance& rb) {
  std::vector<double> zero(rb.kin->dofs.size(), 0.0);
  const Fk fk = rb.kin->fk(zero);
  const int root = rb.kin->linkIndex(rb.model->root);
  const V3 base = root >= 0 && fk.has[root] ? M4::getTranslation(fk.L[root]) : rb.placement.xyz;
  double r = 0;
  for (size_t i = 0; i < fk.L.size(); ++i)
    if (fk.has[i]) r = std::max(r, V3::dist(M4::getTranslation(fk.L[i]), base));
  return r;
}

double EndEffector::pointerFactor(const RobotInstance& rb) const {
  return ptrSize ? *ptrSize : autoPointerFactor(reach(rb));
}

M4 EndEffector::mountMat(const RobotInstance& rb, const RobotTool& own) {
  const M4 R = matRot(poseMat(own.xyz, own.rpy));
  const V3 a = M4::transformDirection(R, {0, 0, 1});
  double d0 = 0;
  if (auto it = rb.spheres.find(rb.kin->group.tip); it != rb.spheres.end() && !it->second.empty()) {
    d0 = -INFINITY;
    for (const Sphere& s : it->second) d0 = std::max(d0, V3::dot(s.c, a) + 0.4 * s.r);
  }
  return R * M4::translate(0, 0, d0);
}

void EndEffector::unfit(RobotInstance& rb) {
  dropFittedVisuals(rb);
  rb.removed.clear();
  if (rb.ee) {
    rb.tool = rb.ee->tool;
    rb.cfg.gripper = rb.ee->gripper;
    rb.ee.reset();
  }
  // mountMat measures these spheres for the next fit, so they must describe the robot without the
  // old tool.
  computeSpheres(rb);
}

void EndEffector::set(RobotInstance& rb, std::string_view wanted, bool force) {
  if (!force && mode(rb) == wanted) return;
  // A tool left for another mode stands where it is, so it stays in the station.
  if (Tool* old = tool(rb); old && !old->loose && mode(rb) != wanted) {
    // Must come before unfit, which clears the rb.ee this pose is computed from.
    const M4 W = rb.fk().L[rb.kin->group.tipIdx] * rb.ee->B;
    old->loose = matToPose(W);
  }
  unfit(rb);
  std::string m(wanted);
  Tool* t = nullptr;
  if (std::optional<int> id = toolIdOf(m)) t = find(*id);
  // A tool id that finds nothing, like any unknown mode, falls back to the robot's own gripper.
  if (!t && m != "pointer") m = "gripper";
  if (t) {
    // A tool is in one place: off any other robot first, and no longer loose.
    if (RobotInstance* other = holder(*t); other && other != &rb) set(*other, "gripper");
    // Taking the tool off the other robot has just marked it loose there, so this reset must
    // follow that call.
    t->loose.reset();
  }
  if (m != "gripper") fit(rb, m);
  finish(rb);
}

void EndEffector::fit(RobotInstance& rb, const std::string& m) {
  const std::string& tip = rb.kin->group.tip;
  // Saves the robot's tool and gripper before they are overwritten below. This relies on unfit
  // having run first; otherwise a fitted tool would be saved as the robot's own.
  FittedEffector ee{m, rb.tool, rb.cfg.gripper, mountMat(rb, rb.tool)};
  rb.removed = linksBelow(*rb.model, tip);
  if (m == "pointer") {
    const double k = pointerFactor(rb);
    for (VisualEntry& v : pointerVisuals(ee.B, k)) rb.visuals[tip].push_back(std::move(v));
    rb.tool = pointerTool(ee.B, k);
  } else {
    const Tool& t = *find(*toolIdOf(m));
    // Set already here because addToolVisuals reads B from rb.ee.
    rb.ee = ee;
    addToolVisuals(rb, t);
    const double s = t.scale();
    // At a scale of 0.001, a stored TCP height of 120 lies 0.12 from the mount. The result is the
    // TCP in the tip link's frame.
    const M4 T = ee.B * poseMat(t.tcp.xyz * s, t.tcp.rpy);
    rb.tool.name = t.name;
    rb.tool.xyz = M4::getTranslation(T);
    rb.tool.rpy = matToRpy(T);
    rb.tool.mass = t.mass;
    // The centre goes from the mount to the link through B, then into the TCP frame, since the
    // centre of gravity is kept relative to the TCP.
    rb.tool.cog = M4::transformPoint(matT(T) * ee.B, t.center * s);
  }
  rb.cfg.gripper.reset();
  rb.ee = std::move(ee);
}

void EndEffector::addToolVisuals(RobotInstance& rb, const Tool& t) {
  const double s = t.scale();
  auto entry = [&](std::shared_ptr<const TriangleSoup> mesh, const std::string& key) {
    VisualEntry v;
    v.mesh = std::move(mesh);
    v.gl = std::make_shared<MeshGlSlot>();
    v.meshSpheres = std::make_shared<MeshSpheres>();
    v.key = key;
    v.scale = {s, s, s};
    v.base = rb.ee->B;
    v.local = v.base * M4::scale(s, s, s);
    v.geom.type = GeometryType::mesh;
    v.geom.filename = t.file;
    v.geom.scale = v.scale;
    v.embedded = t.hasColors();
    v.useEmbedded = v.embedded && t.useColors;
    v.color = t.color;
    v.fitted = true;
    return v;
  };
  std::vector<VisualEntry>& list = rb.visuals[rb.kin->group.tip];
  // A hand made of several groups gets one visual per group so that its pieces can move apart.
  // poseHand numbers the pieces in this same order, so it must not change.
  if (t.grip && handModel(*t.grip) && t.mesh->groups.size() > 1) {
    for (size_t g = 0; g < t.mesh->groups.size(); ++g)
      list.push_back(entry(groupSoup(*t.mesh, t.mesh->groups[g]), t.key + "#" + std::to_string(g)));
  } else {
    list.push_back(entry(t.mesh, t.key));
  }
}

void EndEffector::finish(RobotInstance& rb) {
  // The opening carries over when one hand replaces another, and is forgotten once no hand is
  // fitted; suction likewise goes off without a vacuum tool.
  if (!hand(rb)) rb.gf.reset();
  if (!vacuum(rb)) rb.vac = false;
  if (hand(rb)) poseHand(rb);
  rb.syncPayload();
  computeSpheres(rb);
  if (fittedActive && e_.library.active() == &rb) fittedActive(rb);
  std::string line = "Tool: " + rb.tool.name;
  if (rb.ee) {
    const double d = V3::len(rb.tool.xyz);
    line += " \xE2\x80\x94 TCP " + fmt(e_.units.lin(d), 1) + " " + std::string(e_.units.linU()) + " from " +
            rb.kin->group.tip;
  }
  e_.log.info(line);
  e_.bus.emit(ev::robotTool, &rb);
}

Tool& EndEffector::add(Tool t) {
  t.id = nextId++;
  // The running number gives two imports of the same file different keys.
  t.key = "tool:" + t.file + ":" + std::to_string(++created_);
  tools.push_back(std::move(t));
  e_.bus.emit(ev::station);
  return tools.back();
}

Tool& EndEffector::importFile(std::string_view file, std::string bytes) { return add(readTool(file, std::move(bytes))); }

void EndEffector::guess(Tool& t) {
  t.tcp = guessTcp(*t.mesh);
  // The pick and its offset describe the old TCP, so a later applyPickOffset must not bring it
  // back.
  t.pick.reset();
  t.offW = {};
  if (RobotInstance* rb = holder(t)) refresh(*rb);
}

void EndEffector::remove(int id) {
  Tool* t = find(id);
  if (!t) return;
  // The robot lets go first, while the tool can still be found; after the erase its mode would
  // name a missing tool.
  if (RobotInstance* rb = holder(*t)) set(*rb, "gripper");
  std::erase_if(tools, [id](const Tool& x) { return x.id == id; });
  e_.bus.emit(ev::station);
}

M4 EndEffector::toolWorld(const RobotInstance& rb, const Tool& t) const {
  // For a robot with nothing fitted, this is where the tool would be mounted.
  const M4 B = rb.ee ? rb.ee->B : mountMat(rb, rb.tool);
  const double s = t.scale();
  return rb.fk().L[rb.kin->group.tipIdx] * B * M4::scale(s, s, s);
}

V3 EndEffector::tcpWorld(const RobotInstance& rb, const Tool& t) const {
  return M4::transformPoint(toolWorld(rb, t), t.tcp.xyz);
}

void EndEffector::setTcpWorld(RobotInstance& rb, Tool& t, const V3& p) {
  // The inverse includes the scale, so the world point comes back in file units; the TCP's
  // rotation stays as it was.
  t.tcp.xyz = M4::transformPoint(M4::invert(toolWorld(rb, t)), p);
  refresh(rb);
}

void EndEffector::setTcpFrame(RobotInstance& rb, Tool& t, const M4& M) {
  const M4 W = toolWorld(rb, t);
  const double k = 1 / t.scale();
  // The position in file units through the scaled frame, the axes through the unscaled one.
  t.tcp = {M4::transformPoint(M4::invert(W), M4::getTranslation(M)), matToRpy(M4::invert(W * M4::scale(k, k, k)) * M)};
  t.pick.reset();
  t.offW = {};
  refresh(rb);
}

// Starts from the pick each time, so applying an offset twice does not add it up. A world offset
// is added in world coordinates; a tool offset runs along the TCP's axes and is divided by the
// scale, so 0.01 at a scale of 0.001 is 10 file units.
void EndEffector::applyPickOffset(RobotInstance& rb, Tool& t) {
  if (!t.pick) return;
  if (t.offRef == "world") {
    const M4 W = toolWorld(rb, t);
    t.tcp.xyz = M4::transformPoint(M4::invert(W), M4::transformPoint(W, *t.pick) + t.offW);
  } else {
    t.tcp.xyz = *t.pick + M4::transformDirection(rpyToMat(t.tcp.rpy), t.offW) * (1 / t.scale());
  }
  refresh(rb);
}

void EndEffector::setOffsetRef(RobotInstance& rb, Tool& t, std::string_view ref) {
  if (ref != "tool" && ref != "world") throw Error("offset reference: expected \"tool\" or \"world\"");
  // The present TCP becomes the new pick with no offset, so changing the reference does not move
  // it.
  t.pick = t.tcp.xyz;
  t.offW = {};
  t.offRef = std::string(ref);
  refresh(rb);
}

void EndEffector::poseHand(RobotInstance& rb) {
  const Tool* t = hand(rb);
  if (!t || !rb.ee) return;
  const HandModel& model = *handModel(*t->grip);
  // gf is 1 when open and 0 when closed: with a closed travel of 0.04, an opening of 0.25 gives q
  // = 0.03.
  const double s = t->scale(), q = model.closed * (1 - rb.gf.value_or(1));
  int piece = 0;
  for (VisualEntry& v : rb.visuals[rb.kin->group.tip]) {
    if (!v.fitted) continue;
    M4 P = model.pose(piece++, q);
    // Only the piece's shift is scaled here; the scale of its mesh is applied in v.local.
    P = withTranslation(P, M4::getTranslation(P) * s);
    v.base = rb.ee->B * P;
    v.local = v.base * M4::scale(s, s, s);
  }
  computeSpheres(rb);
}

bool EndEffector::stepHand(RobotInstance& rb, double target, double dt) {
  const Tool* t = hand(rb);
  // Without a hand there is nothing to wait for, so the motion counts as finished.
  if (!t) return true;
  const HandModel& model = *handModel(*t->grip);
  // The speed is turned into a share of the full travel: 0.1 over a travel of 0.04 with dt 0.01
  // allows 0.025 per step, so a full stroke takes 40 steps.
  const double now = rb.gf.value_or(1), lim = model.vel / model.closed * dt;
  rb.gf = now + clamp(target - now, -lim, lim);
  poseHand(rb);
  return std::abs(*rb.gf - target) <= 1e-6;
}

void EndEffector::setSuction(RobotInstance& rb, bool on) {
  if (vacuum(rb)) rb.vac = on;
}

nlohmann::json EndEffector::toJson() const {
  nlohmann::json a = nlohmann::json::array();
  for (const Tool& t : tools) {
    nlohmann::json j = vantor::toJson(t);
    j["id"] = t.id;
    a.push_back(std::move(j));
  }
  return a;
}

void EndEffector::fromJson(const nlohmann::json& j) {
  if (!j.is_array()) throw Error("tools: expected a JSON array");
  // All records are read before anything changes, so one that throws leaves the present tools and
  // robots as they were.
  std::vector<Tool> read;
  for (const nlohmann::json& r : j) read.push_back(toolFromJson(r));
  // Robots let go before the list is cleared, while the tools they hold can still be found.
  for (RobotInstance* rb : robots())
    if (rb->ee) set(*rb, "gripper");
  tools.clear();
  for (size_t i = 0; i < read.size(); ++i) {
    Tool& t = add(std::move(read[i]));
    // Stored ids keep the robots' stored tool modes pointing at their tools.
    if (j[i].contains("id") && j[i]["id"].is_number_integer()) {
      t.id = j[i]["id"].get<int>();
      // Keeps new ids above the stored ones: after a stored 7, the next is at least 8.
      nextId = std::max(nextId, t.id + 1);
    }
  }
}

}  // namespace vantor
