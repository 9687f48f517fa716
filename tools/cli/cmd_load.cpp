// vantor-cli load (FILE | --builtin ID | --robot FILE): a robot through the whole load pipeline (model, meshes on the
// worker pool, collision spheres, estimated inertia), summarised as JSON.
#include <algorithm>
#include <chrono>
#include <set>

#include "engine/app/engine.h"
#include "engine/core/error.h"
#include "engine/robot/robot_load.h"
#include "tools/cli/command.h"
#include "tools/cli/robot_args.h"

namespace vantor::cli {
namespace {

nlohmann::ordered_json v3(const V3& v) { return {v.x, v.y, v.z}; }

// The farthest sphere surface from the root at home.
double sphereReach(const RobotInstance& rb) {
  // Home is used rather than rb.q, so the figure does not depend on the pose the robot happens to
  // be in.
  Fk fk = rb.fk(rb.home);
  const M4 root = matT(rb.kin->placement);
  double reach = 0;
  for (const auto& [link, spheres] : rb.spheres) {
    const M4 L = root * rb.kin->linkMat(fk, link);
    // The radius is added to the distance of the centre, which gives the far side of the sphere: a
    // centre 0.8 away with radius 0.05 counts as 0.85. A robot without spheres gives 0.
    for (const Sphere& s : spheres) reach = std::max(reach, V3::len(M4::transformPoint(L, s.c)) + s.r);
  }
  return reach;
}

nlohmann::ordered_json summary(const RobotInstance& rb, double ms) {
  nlohmann::ordered_json j;
  j["id"] = rb.id;
  j["name"] = rb.name;
  j["dofs"] = nlohmann::ordered_json::array();
  for (const KinDof& d : rb.kin->dofs) j["dofs"].push_back(d.name);
  // n counts the joints of the planning group only, while dofs above lists every one of the model,
  // so the two may differ.
  j["group"] = {{"base", rb.cfg.base}, {"tip", rb.cfg.tip}, {"n", rb.groupDofs().size()}};
  if (rb.cfg.gripper) {
    nlohmann::ordered_json follow = nlohmann::ordered_json::array();
    for (const GripJoint& g : rb.cfg.gripper->follow) follow.push_back(g.joint);
    j["gripper"] = {{"joint", rb.cfg.gripper->joint},
                    {"open", rb.cfg.gripper->open},
                    {"closed", rb.cfg.gripper->closed},
                    {"follow", follow}};
  } else {
    // The key is written as null instead of being dropped, so readers can tell a robot without a
    // gripper without testing for the key.
    j["gripper"] = nullptr;
  }
  j["tool"] = {{"name", rb.tool.name}, {"xyz", v3(rb.tool.xyz)}, {"rpy", v3(rb.tool.rpy)}, {"mass", rb.tool.mass}};
  size_t visuals = 0, triangles = 0, spheres = 0;
  std::set<const TriangleSoup*> meshes;  // visuals that share a file share its soup
  for (const auto& [link, list] : rb.visuals)
    for (const VisualEntry& v : list) {
      ++visuals;
      // A visual without a mesh counts as a visual but adds neither triangles nor a mesh.
      if (!v.mesh) continue;
      // Triangles are added per visual and meshes counted per soup: two visuals sharing a soup of
      // 1000 triangles give 2000 triangles and 1 mesh.
      triangles += v.mesh->triangles();
      meshes.insert(v.mesh.get());
    }
  for (const auto& [link, list] : rb.spheres) spheres += list.size();
  j["visuals"] = visuals;
  j["triangles"] = triangles;
  j["meshes"] = meshes.size();
  j["spheres"] = spheres;
  // Null says that nothing was estimated, which is different from an estimate that is empty.
  j["estimatedInertia"] = rb.estimatedInertia ? nlohmann::ordered_json(*rb.estimatedInertia) : nullptr;
  j["reach"] = sphereReach(rb);
  j["missing"] = rb.missing;
  j["warnings"] = rb.model->warnings;
  j["ms"] = ms;
  return j;
}

int run(const Args& args, std::ostream& out) {
  // A steady clock, so a change of the system time during a long load cannot distort the figure.
  // The reading is taken before summary runs, which keeps the reach computation out of it.
  auto start = std::chrono::steady_clock::now();
  std::unique_ptr<RobotInstance> rb = loadRobot(args, RobotFile::optionOrPositional);
  double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  printJson(out, summary(*rb, ms));
  return 0;
}

const CommandRegistration registration(
    {"load", kLoadedRobotUsage,
     "load a robot with its meshes, collision spheres and estimated inertia, and summarise it as JSON",
     loadedRobotOptions(), run});

}  // namespace
}  // namespace vantor::cli
