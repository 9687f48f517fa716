// vantor-cli scene FILE: scene objects as a station takes them in (a JSON array of scene-object
// records), each with its defaults, id and name filled, as the station file would store it, with
// its class; --tcp X,Y,Z also tells which part a gripper closing at that point would take.
#include "engine/app/engine.h"
#include "engine/core/error.h"
#include "engine/scene/modeling.h"
#include "engine/scene/object_props.h"
#include "engine/scene/scene_object_json.h"
#include "engine/scene/scene_objects.h"
#include "tools/cli/command.h"
#include "tools/cli/kin_args.h"
#include "tools/cli/scene_input.h"

namespace vantor::cli {
namespace {

int run(const Args& args, std::ostream& out) {
  args.expectPositional(1, "FILE");
  const std::string& path = args.positional[0];
  Engine e;
  loadSceneFile(e, path);

  auto objects = nlohmann::ordered_json::array();
  for (const auto& o : e.sceneObjs.list) {
    nlohmann::ordered_json j = {{"class", Model::label(*o)}, {"heading", ObjectProps::heading(*o)}};
    nlohmann::json stored = toJson(*o);
    for (const auto& [k, v] : stored.items()) j[k] = v;
    objects.push_back(j);
  }
  nlohmann::ordered_json result = {{"objects", objects}, {"nextId", e.sceneObjs.nid}};
  if (args.has("tcp")) {
    const SceneObject* o = e.sceneObjs.graspCandidate(pointArg(args.value("tcp"), "tcp"));
    result["grasps"] = o ? nlohmann::ordered_json(o->name) : nlohmann::ordered_json(nullptr);
  }
  printJson(out, result);
  return 0;
}

const CommandRegistration reg{{"scene", "FILE [--tcp X,Y,Z]",
                               "scene objects from a JSON array of records, as a station stores them",
                               {{"tcp", "X,Y,Z", "the part a gripper closing at this world point would grasp"}},
                               run}};

}  // namespace
}  // namespace vantor::cli
