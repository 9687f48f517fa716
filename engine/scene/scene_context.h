#pragma once
// The scene floor of the engine context: the station's scene objects, its tools and the cell
// logic that moves parts on belts and looks with sensors.
#include "engine/robot/robot_context.h"
#include "engine/scene/cell.h"
#include "engine/scene/end_effector.h"
#include "engine/scene/loose_tools.h"
#include "engine/scene/scene_objects.h"
#include "engine/scene/tcp_pick.h"

namespace vantor {

struct SceneContext : RobotContext {
  using RobotContext::RobotContext;

  SceneObjs sceneObjs{*this};
  EndEffector endEffector{*this};
  LooseTools looseTools{*this};
  TcpPick tcpPick{*this};
  Cell cell{*this};
};

}  // namespace vantor
