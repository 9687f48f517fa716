/*
 * Edits a robot's links and joints from JSON and keeps the drawn and computed state in step.
 * editModel checks one edit, changes the model and returns what has to follow; applyEdit then does
 * that work, from nothing up to a full rebuild. applyEdits runs a list in order, so later edits
 * see the results of earlier ones, and puts the robot back if one throws. The smaller functions
 * work on the model alone or on the drawn entries, and the rebuild is left to their caller.
 */
#include "engine/robot/structure_edit.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <set>
#include <sstream>

#include "engine/core/error.h"
#include "engine/robot/robot_instance.h"
#include "engine/robot/robot_load.h"
#include "engine/robot/robot_spheres.h"

namespace vantor::structure {

namespace {

constexpr double kPi = std::numbers::pi;
constexpr Color kAddedColor{0.18, 0.42, 1, 1};

// The third test is there because addLink also creates a joint called after the link with "_joint"
// added.
bool nameTaken(const RobotModel& model, const std::string& name) {
  return model.links.contains(name) || model.joints.contains(name) || model.joints.contains(name + "_joint");
}

Link& linkNamed(RobotModel& model, const std::string& name) {
  Link* link = model.links.get(name);
  if (!link) throw Error("no link \"" + name + "\"");
  return *link;
}

Joint& jointNamed(RobotModel& model, const std::string& name) {
  Joint* joint = model.joints.get(name);
  if (!joint) throw Error("no joint \"" + name + "\"");
  return *joint;
}

// The default stream format drops trailing zeros, so a bound of 1e-4 reads as 0.0001 in the
// message.
std::string shortNumber(double x) {
  std::ostringstream out;
  out << x;
  return out.str();
}

// A number of an edit: finite and within what describes a robot.
double number(const nlohmann::json& v, const std::string& field, double min = -URDF::kMaxMagnitude,
              double max = URDF::kMaxMagnitude) {
  if (!v.is_number()) throw Error(field + ": a number is expected");
  const double x = v.get<double>();
  if (!std::isfinite(x)) throw Error(field + ": not a finite number");
  if (x < min) throw Error(field + ": at least " + shortNumber(min) + " is expected");
  if (x > max) throw Error(field + ": at most " + shortNumber(max) + " is expected");
  return x;
}

V3 vector(const nlohmann::json& v, const std::string& field) {
  if (!v.is_array() || v.size() != 3) throw Error(field + ": three numbers are expected");
  return {number(v[0], field), number(v[1], field), number(v[2], field)};
}

// A fourth component is accepted but not read; the colour is always opaque.
Color color(const nlohmann::json& v) {
  if (!v.is_array() || v.size() < 3 || v.size() > 4) throw Error("color: three numbers from 0 to 1 are expected");
  return {number(v[0], "color", 0, 1), number(v[1], "color", 0, 1), number(v[2], "color", 0, 1), 1};
}

std::string text(const nlohmann::json& edit, const char* field) {
  auto it = edit.find(field);
  if (it == edit.end() || !it->is_string()) throw Error(std::string("\"") + field + "\": a name is expected");
  return it->get<std::string>();
}

const nlohmann::json& fields(const nlohmann::json& edit) {
  auto it = edit.find("set");
  if (it == edit.end() || !it->is_object()) throw Error("\"set\": an object of fields is expected");
  return *it;
}

// A joint without limits gets the defaults first, so setting lower to -1 alone leaves a range of
// -1 to pi.
Limit& limitOf(Joint& joint, const std::string& field) {
  if (!isMoving(joint.type)) throw Error("joint " + joint.name + " is fixed: it has no " + field);
  ensureLimit(joint);
  return *joint.limit;
}

// Unlike limits, dynamics are created for a joint of any type.
Dynamics& dynamicsOf(Joint& joint) {
  if (!joint.dynamics) joint.dynamics = Dynamics{};
  return *joint.dynamics;
}

// Fields are set in the order given, so a type change comes before the limits it makes meaningful
// when written first.
void setJointFields(Joint& j, const nlohmann::json& set) {
  for (const auto& [field, v] : set.items()) {
    if (field == "type") {
      if (!v.is_string()) throw Error("type: a joint type is expected");
      const std::string name = v.get<std::string>();
      const std::optional<JointType> t = jointTypeFromName(name);
      // Types that have a name but neither move nor are fixed are refused with the same message as
      // unknown ones.
      if (!t || !(isMoving(*t) || *t == JointType::fixed)) throw Error("unknown joint type \"" + name + "\"");
      setType(j, *t);
    } else if (field == "xyz") {
      j.origin.xyz = vector(v, field);
    } else if (field == "rpy") {
      j.origin.rpy = vector(v, field);
    } else if (field == "axis") {
      setAxis(j, vector(v, field));
    } else if (field == "lower") {
      limitOf(j, field).lower = number(v, field);
    } else if (field == "upper") {
      limitOf(j, field).upper = number(v, field);
    } else if (field == "velocity") {
      // Velocity and acceleration have a small positive minimum, so neither can be set to zero;
      // effort can.
      limitOf(j, field).velocity = number(v, field, 1e-4, URDF::kMaxRateLimit);
    } else if (field == "accel") {
      limitOf(j, field).accel = number(v, field, 1e-4, URDF::kMaxRateLimit);
    } else if (field == "effort") {
      limitOf(j, field).effort = number(v, field, 0, URDF::kMaxRateLimit);
    } else if (field == "damping") {
      dynamicsOf(j).damping = number(v, field, 0);
    } else if (field == "friction") {
      dynamicsOf(j).friction = number(v, field, 0);
    } else {
      throw Error("joint field \"" + field + "\" is not known");
    }
  }
}

void setLinkFields(RobotInstance& rb, Link& link, const nlohmann::json& set) {
  for (const auto& [field, v] : set.items()) {
    if (field == "mass") {
      setMass(link, number(v, field, 0));
    } else if (field == "com") {
      ensureInertial(link);
      link.inertial->origin.xyz = vector(v, field);
      // Marks the values as given. estimateInertials leaves an inertial alone when this flag is
      // clear and the mass is positive.
      link.inertial->estimated = false;
    } else if (field == "inertia") {
      // ixx, ixy, ixz, iyy, iyz, izz as URDF writes them.
      if (!v.is_array() || v.size() != 6) throw Error("inertia: six numbers are expected");
      ensureInertial(link);
      // The terms are collected first, so a bad one throws before the link's inertia is touched.
      std::array<double, 6> terms{};
      for (size_t k = 0; k < 6; ++k) terms[k] = number(v[k], field);
      link.inertial->inertia = terms;
      link.inertial->estimated = false;
    } else if (field == "visualXyz" || field == "visualRpy") {
      // These fields address the first visual; the others keep their poses.
      if (link.visuals.empty()) throw Error("link " + link.name + " has no visual");
      (field == "visualXyz" ? link.visuals[0].origin.xyz : link.visuals[0].origin.rpy) = vector(v, field);
      refreshVisual(rb, link.name);
    } else if (field == "color") {
      const Color c = color(v);
      setColor(link, c);
      // The model and the drawn entries hold separate colours, so both are set.
      colorDrawn(rb, link.name, c);
    } else {
      throw Error("link field \"" + field + "\" is not known");
    }
  }
}

}  // namespace

// Takes the lowest free number: with "arm_child1" present the next is "arm_child2", and a deleted
// number is used again.
std::string childName(const RobotModel& model, const std::string& parent) {
  for (int i = 1;; ++i) {
    std::string name = parent + "_child" + std::to_string(i);
    if (!nameTaken(model, name)) return name;
  }
}

// The new link is complete from the start, with a shape, a mass and a fixed joint to the parent,
// so it can be drawn and simulated before further edits. The parent is checked first, so a refusal
// changes nothing.
std::string addLink(RobotModel& model, const std::string& parent) {
  if (!model.links.contains(parent)) throw Error("no link \"" + parent + "\"");
  const std::string name = childName(model, parent);
  Link link;
  link.name = name;
  Visual cube;
  // Raised by half its 0.04 side, the cube stands on the link's origin instead of being centred on
  // it.
  cube.origin.xyz = {0, 0, 0.02};
  cube.geom.type = GeometryType::box;
  cube.geom.size = {0.04, 0.04, 0.04};
  cube.material = VisualMaterial{"added", kAddedColor};
  link.visuals.push_back(cube);
  Inertial in;
  in.origin.xyz = {0, 0, 0.02};
  in.mass = 0.05;
  // Matches a solid cube, mass times side squared over 6: 0.05 * 0.0016 / 6 is about 1.3e-5.
  in.inertia = {1.3e-5, 0, 0, 1.3e-5, 0, 1.3e-5};
  link.inertial = in;
  Joint joint;
  joint.name = name + "_joint";
  joint.type = JointType::fixed;
  joint.parent = parent;
  joint.child = name;
  joint.origin.xyz = {0, 0, 0.05};
  joint.axis = {0, 0, 1};
  model.links.set(name, std::move(link));
  model.joints.set(joint.name, std::move(joint));
  return name;
}

// Searches all joints for the one that has the link as its child; a link without a parent gives
// null.
const Joint* jointOf(const RobotModel& model, const std::string& link) {
  for (const auto& [name, j] : model.joints)
    if (j.child == link) return &j;
  return nullptr;
}

Joint* jointOf(RobotModel& model, const std::string& link) {
  // Casting const away is sound here because the model was passed in as non-const.
  return const_cast<Joint*>(jointOf(std::as_const(model), link));
}

// The root and links without a parent joint do not count as leaves, even when nothing hangs from
// them. deleteLink relies on this when it uses the joint without a null check.
bool isLeaf(const RobotModel& model, const std::string& link) {
  if (link == model.root || !jointOf(model, link)) return false;
  return std::none_of(model.joints.begin(), model.joints.end(), [&](const auto& kv) { return kv.second.parent == link; });
}

// All refusals come before the first erase, so a link that may not be deleted leaves the model as
// it was.
void deleteLink(RobotModel& model, const std::string& link, const std::string& tip) {
  if (!model.links.contains(link)) throw Error("no link \"" + link + "\"");
  if (link == tip) throw Error(std::string(kTipRefused));
  if (!isLeaf(model, link)) throw Error("Only a leaf link can be deleted: " + link + " carries other links");
  const Joint* joint = jointOf(model, link);
  // Copied because erasing the joint destroys the string it came from.
  const std::string jointName = joint->name;
  // A joint that mimics the deleted one would be left following a name that no longer exists.
  for (const auto& [name, j] : model.joints)
    if (j.mimic && j.mimic->joint == jointName) throw Error(std::string(kMimicRefused));
  model.joints.erase(jointName);
  model.links.erase(link);
}

// The default range is -pi to pi; limits already present are not changed.
void ensureLimit(Joint& joint) {
  if (!joint.limit) joint.limit = Limit{-kPi, kPi, 0, 1, 4, false};
}

void ensureInertial(Link& link) {
  if (!link.inertial) link.inertial = Inertial{};
}

// Limits survive a change to fixed, so changing back brings the earlier range with it. The
// continuous flag is updated in both directions.
void setType(Joint& joint, JointType type) {
  joint.type = type;
  if (isMoving(type)) ensureLimit(joint);
  if (joint.limit) joint.limit->continuous = type == JointType::continuous;
}

void setAxis(Joint& joint, const V3& axis) {
  const double l = V3::len(axis);
  // Written as a negation so that a NaN length is refused too. An infinite length would scale the
  // axis to zero.
  if (!(l > 0) || !std::isfinite(l)) throw Error(std::string(kZeroAxis));
  // Stored at unit length: (0, 0, 2) becomes (0, 0, 1).
  joint.axis = V3::scale(axis, 1 / l);
}

void setMass(Link& link, double mass) {
  if (!(mass >= 0) || !std::isfinite(mass)) throw Error("mass: at least 0 kg is expected");
  ensureInertial(link);
  link.inertial->mass = mass;
  // A mass set by hand is no longer an estimate, so a positive one is kept by estimateInertials.
  link.inertial->estimated = false;
}

void setColor(Link& link, const Color& rgb) {
  for (Visual& v : link.visuals) v.material = VisualMaterial{link.name + "_color", Color{rgb[0], rgb[1], rgb[2], 1}};
}

// Collects the links below base in one pass, which works when the order lists parents before their
// children. The current tip is kept if it lies below the new base. Otherwise the last link reached
// is taken, so for base a with a chain a, b, c and a tip elsewhere the result is c. A base with
// nothing below it is its own tip.
std::string tipForBase(const RobotModel& model, const std::string& base, const std::string& tip) {
  std::set<std::string> below{base};
  std::string last;
  for (const OrderEntry& e : URDF::order(model)) {
    const Joint* j = model.joints.get(e.joint);
    if (!j || !below.count(j->parent)) continue;
    below.insert(j->child);
    last = j->child;
  }
  if (tip != base && below.count(tip)) return tip;
  return last.empty() ? base : last;
}

// Appends entries for primitives; meshes are skipped because primEntry has no case for them.
void drawAdded(RobotInstance& rb, const std::string& link) {
  const Link* l = rb.model->links.get(link);
  if (!l) return;
  std::vector<VisualEntry>& drawn = rb.visuals[link];
  for (const Visual& v : l->visuals)
    if (v.geom.type != GeometryType::mesh) drawn.push_back(primEntry(v));
}

// These maps are keyed by link name, so leftovers would pass to a later link that reuses the name.
void dropDrawn(RobotInstance& rb, const std::string& link) {
  rb.visuals.erase(link);
  rb.spheres.erase(link);
  rb.hidden.erase(link);
}

void colorDrawn(RobotInstance& rb, const std::string& link, const Color& rgb) {
  auto it = rb.visuals.find(link);
  if (it == rb.visuals.end()) return;
  for (VisualEntry& v : it->second) {
    // Fitted tool parts are not part of the link's own visuals and keep their colours.
    if (v.fitted) continue;
    v.color = {rgb[0], rgb[1], rgb[2]};
    v.alpha = 1;
    // Turned off so that the new colour is used instead of the colours in the mesh file.
    v.useEmbedded = false;
  }
}

void refreshVisual(RobotInstance& rb, const std::string& link) {
  const Link* l = rb.model->links.get(link);
  auto it = rb.visuals.find(link);
  if (l && it != rb.visuals.end()) {
    // Drawn entries follow the model's visuals in order; fitted tool parts come after them.
    size_t i = 0;
    for (VisualEntry& v : it->second) {
      if (v.fitted || i >= l->visuals.size()) continue;
      const Visual& model = l->visuals[i++];
      v.base = poseMat(model.origin);
      if (v.mesh) {
        v.local = v.base * M4::scale(v.scale.x, v.scale.y, v.scale.z);
      } else {
        const Geometry& g = v.geom;
        // The same scales as in primEntry: full size for a box, radius and length for a cylinder,
        // radius for a sphere.
        const V3 s = g.type == GeometryType::box ? g.size
                     : g.type == GeometryType::cylinder ? V3{g.radius, g.radius, g.length}
                                                        : V3{g.radius, g.radius, g.radius};
        v.local = v.base * M4::scale(s.x, s.y, s.z);
      }
    }
  }
  // Runs even if nothing is drawn for the link, and renews the spheres of the whole robot.
  computeSpheres(rb);
}

// Dispatches on "op" and reports the least work that brings the rest of the instance up to date.
// Malformed edits and unknown names throw.
Follow editModel(RobotInstance& rb, const nlohmann::json& edit) {
  if (!edit.is_object() || !edit.contains("op") || !edit["op"].is_string())
    throw Error("an edit is an object with an \"op\"");
  const std::string op = edit["op"].get<std::string>();
  RobotModel& model = *rb.model;
  if (op == "addLink") {
    drawAdded(rb, addLink(model, text(edit, "parent")));
    return Follow::model;
  }
  if (op == "deleteLink") {
    const std::string link = text(edit, "link");
    // The tip of the current planning group is passed along because it must not be deleted.
    deleteLink(model, link, rb.kin->group.tip);
    dropDrawn(rb, link);
    return Follow::model;
  }
  if (op == "joint") {
    Joint& j = jointNamed(model, text(edit, "name"));
    // The fields are set on a copy, so an error in a later field leaves the joint untouched.
    Joint edited = j;
    const nlohmann::json& set = fields(edit);
    setJointFields(edited, set);
    j = std::move(edited);
    // Setting effort alone needs no follow-up, but effort together with lower returns
    // Follow::model, as one other field is enough.
    for (const auto& [field, v] : set.items())
      if (field != "effort" && field != "damping" && field != "friction") return Follow::model;
    return Follow::none;
  }
  if (op == "link") {
    Link& l = linkNamed(model, text(edit, "name"));
    const nlohmann::json& set = fields(edit);
    setLinkFields(rb, l, set);
    // Pose and colour changes were already carried to the drawn entries by setLinkFields, so only
    // mass properties need more work.
    return set.contains("mass") || set.contains("com") || set.contains("inertia") ? Follow::dynamics : Follow::none;
  }
  if (op == "chain") {
    const std::string base = text(edit, "base");
    linkNamed(model, base);
    const std::string tip = edit.contains("tip") ? text(edit, "tip") : tipForBase(model, base, rb.kin->group.tip);
    rb.setGroup(base, tip);
    return Follow::group;
  }
  throw Error("unknown edit \"" + op + "\"");
}

// Does the work that editModel asks for. A group change needs nothing more here, as setGroup has
// already run.
void applyEdit(RobotInstance& rb, const nlohmann::json& edit) {
  switch (editModel(rb, edit)) {
    case Follow::model:
      rb.rebuild();
      // Needed after the rebuild so that an added link gets spheres and a deleted one has none.
      computeSpheres(rb);
      break;
    case Follow::dynamics:
      rb.dyn->build();
      break;
    case Follow::none:
    case Follow::group:
      break;
  }
}

// All or nothing for exceptions derived from std::exception: the state is copied up front and put
// back when an edit fails, and the error is thrown again with the edit's position counted from 1.
void applyEdits(RobotInstance& rb, const nlohmann::json& edits) {
  if (!edits.is_array()) throw Error("the edits are a JSON list");
  // A separate copy is required because the edits change the model in place.
  RobotModel model = URDF::clone(*rb.model);
  RobotConfig cfg = rb.cfg;
  auto visuals = rb.visuals;
  auto spheres = rb.spheres;
  auto hidden = rb.hidden;
  for (size_t i = 0; i < edits.size(); ++i) {
    try {
      applyEdit(rb, edits[i]);
    } catch (const std::exception& ex) {
      *rb.model = std::move(model);
      rb.visuals = std::move(visuals);
      rb.spheres = std::move(spheres);
      rb.hidden = std::move(hidden);
      // The kinematics still describe the edited model, so they are rebuilt after the old one is
      // back.
      rb.rebuild();
      // Comes after the rebuild, since the old base and tip may be links that exist only in the
      // restored model.
      if (rb.cfg.base != cfg.base || rb.cfg.tip != cfg.tip) rb.setGroup(cfg.base, cfg.tip);
      throw Error("edit " + std::to_string(i + 1) + ": " + ex.what());
    }
  }
}

}  // namespace vantor::structure
