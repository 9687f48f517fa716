/*
 * Writes a parsed robot model as nested JSON, from small helpers up to modelJson: poseJson and
 * geometryJson feed linkJson and jointJson, whose results modelJson gathers into arrays. Optional
 * parts keep their key and hold null when absent, so links and joints have the same keys whatever
 * the robot describes. The builders share no state; each returns a new value.
 */
#include "tools/cli/model_json.h"

namespace vantor::cli {

using nlohmann::ordered_json;

namespace {

ordered_json v3Json(const V3& v) { return ordered_json::array({v.x, v.y, v.z}); }

// toJson is called only when there is a value, so the lambdas passed in can use their argument
// without a check.
template <class T, class F>
ordered_json optionalJson(const std::optional<T>& value, F&& toJson) {
  return value ? toJson(*value) : ordered_json(nullptr);
}

}  // namespace

void addDistinct(ordered_json& object, std::string key, ordered_json value) {
  // ordered_json stores an object as a vector of pairs; binding to that Container reaches the
  // plain emplace_back, which skips the search for an equal key. For 5,000 members that search
  // would cost about 12.5 million key comparisons. A key already present would be written twice,
  // and get_ref throws when object isn't a JSON object, so callers start from
  // ordered_json::object().
  ordered_json::object_t::Container& members = object.get_ref<ordered_json::object_t&>();
  members.emplace_back(std::move(key), std::move(value));
}

// A brace list becomes an object only when each item is a pair led by a string; one item of
// another shape would turn the whole list into an array. The builders below rely on this too.
ordered_json poseJson(const Pose& p) { return {{"xyz", v3Json(p.xyz)}, {"rpy", v3Json(p.rpy)}}; }

ordered_json geometryJson(const Geometry& g) {
  switch (g.type) {
    case GeometryType::box: return {{"type", "box"}, {"size", v3Json(g.size)}};
    case GeometryType::cylinder: return {{"type", "cylinder"}, {"radius", g.radius}, {"length", g.length}};
    case GeometryType::sphere: return {{"type", "sphere"}, {"radius", g.radius}};
    case GeometryType::mesh: return {{"type", "mesh"}, {"filename", g.filename}, {"scale", v3Json(g.scale)}};
  }
  // The switch has no default: a type outside the four cases ends here as null.
  return nullptr;
}

ordered_json linkJson(const Link& link) {
  ordered_json visuals = ordered_json::array(), collisions = ordered_json::array();
  for (const Visual& v : link.visuals)
    visuals.push_back({{"name", v.name},
                       {"origin", poseJson(v.origin)},
                       {"geom", geometryJson(v.geom)},
                       {"material", optionalJson(v.material, [](const VisualMaterial& m) {
                          // Two levels can be null: a material named grey without a color gives
                          // its name with a null color, while a visual without a material gives
                          // null for the whole field.
                          return ordered_json{
                              {"name", m.name},
                              {"color", optionalJson(m.color, [](const Color& c) { return ordered_json(c); })}};
                        })}});
  for (const Collision& c : link.collisions)
    collisions.push_back({{"name", c.name}, {"origin", poseJson(c.origin)}, {"geom", geometryJson(c.geom)}});
  return {
      {"name", link.name},
      {"visuals", visuals},
      {"collisions", collisions},
      {"inertial", optionalJson(link.inertial, [](const Inertial& in) {
         return ordered_json{
             {"origin", poseJson(in.origin)}, {"mass", in.mass}, {"inertia", in.inertia}, {"estimated", in.estimated}};
       })}};
}

// The type goes through jointTypeName because a bare enum would be stored as a number.
ordered_json jointJson(const Joint& j) {
  return {{"name", j.name},
          {"type", std::string(jointTypeName(j.type))},
          {"parent", j.parent},
          {"child", j.child},
          {"origin", poseJson(j.origin)},
          {"axis", v3Json(j.axis)},
          {"limit", optionalJson(j.limit,
                                 [](const Limit& l) {
                                   return ordered_json{{"lower", l.lower},   {"upper", l.upper},
                                                       {"effort", l.effort}, {"velocity", l.velocity},
                                                       {"accel", l.accel},   {"continuous", l.continuous}};
                                 })},
          {"mimic",
           optionalJson(j.mimic,
                        [](const Mimic& m) {
                          return ordered_json{{"joint", m.joint}, {"multiplier", m.multiplier}, {"offset", m.offset}};
                        })},
          {"dynamics", optionalJson(j.dynamics,
                                    [](const Dynamics& d) {
                                      return ordered_json{{"damping", d.damping}, {"friction", d.friction}};
                                    })},
          {"safety", optionalJson(j.safety, [](const SoftLimits& s) {
             return ordered_json{{"lower", s.lower}, {"upper", s.upper}};
           })}};
}

ordered_json modelJson(const RobotModel& model) {
  ordered_json links = ordered_json::array(), joints = ordered_json::array(), materials = ordered_json::object();
  // Links and joints follow the order of their maps and drop the map key, since each element
  // carries its own name. Materials stay keyed by name.
  for (const auto& [name, link] : model.links) links.push_back(linkJson(link));
  for (const auto& [name, joint] : model.joints) joints.push_back(jointJson(joint));
  for (const auto& [name, color] : model.materials) addDistinct(materials, name, color);
  ordered_json aims = ordered_json::array(), couples = ordered_json::array(), loops = ordered_json::array();
  for (const Aim& a : model.aims)
    aims.push_back({{"joint", a.joint}, {"link", a.link}, {"xyz", v3Json(a.xyz)}, {"offset", a.offset}});
  for (const Couple& c : model.couples)
    couples.push_back({{"joint", c.joint}, {"ref", c.ref}, {"lower", c.lower}, {"upper", c.upper}});
  for (const Loop& l : model.loops) {
    // Built anew for each loop, so one loop's distances don't run into the next.
    ordered_json distances = ordered_json::array();
    for (const LoopDistance& d : l.distances)
      distances.push_back({{"link1", d.link1},
                           {"xyz1", v3Json(d.xyz1)},
                           {"link2", d.link2},
                           {"xyz2", v3Json(d.xyz2)},
                           {"length", d.length}});
    loops.push_back({{"joints", l.joints}, {"distances", distances}});
  }
  // The order of keys here is the printed order; instanceJson appends its own after warnings.
  return {{"name", model.name},
          {"root", model.root},
          {"links", links},
          {"joints", joints},
          {"materials", materials},
          {"extras",
           {{"transmissions", model.extras.transmissions},
            {"gazebo", model.extras.gazebo},
            {"ros2_control", model.extras.ros2_control}}},
          {"aims", aims},
          {"couples", couples},
          {"loops", loops},
          {"warnings", model.warnings}};
}

}  // namespace vantor::cli
