#pragma once
// The scene floor of the engine context: the station's scene objects.
#include "engine/robot/robot_context.h"
#include "engine/scene/scene_objects.h"

namespace vantor {

struct SceneContext : RobotContext {
  using RobotContext::RobotContext;

  SceneObjs sceneObjs{*this};
};

}  // namespace vantor
