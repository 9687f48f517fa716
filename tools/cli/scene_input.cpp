/*
 * Fills an engine's scene from a JSON file, converting the whole array before adding anything, so
 * a wrong record leaves the scene as it was.
 */
#include "tools/cli/scene_input.h"

#include "engine/app/engine.h"
#include "engine/core/error.h"
#include "engine/scene/scene_object_json.h"
#include "tools/cli/kin_args.h"

namespace vantor::cli {

void loadSceneFile(Engine& e, const std::string& path) {
  nlohmann::json file = readJsonFile(path);
  std::vector<SceneObject> records;
  try {
    records = sceneFromJson(file);
  } catch (const Error& err) {
    throw Error(path + ": " + err.what());
  }
  for (SceneObject& r : records) e.sceneObjs.add(std::move(r));
  e.sceneObjs.loaded();
}

}  // namespace vantor::cli
