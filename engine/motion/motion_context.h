#pragma once
// The motion floor of the engine context: I/O, frames, the controller and the safety monitor.
#include "engine/motion/controller.h"
#include "engine/motion/controller_hand.h"
#include "engine/motion/frames.h"
#include "engine/motion/io.h"
#include "engine/motion/safety.h"
#include "engine/scene/scene_context.h"

namespace vantor {

struct MotionContext : SceneContext {
  using SceneContext::SceneContext;

  IO io{*this};
  Frames frames{*this};
  Ctl ctl{*this};
  Safety safety{*this};
  ControllerHand hand{*this};
};

}  // namespace vantor
