#pragma once
// The motion floor of the engine context: I/O, frames, the controller, the safety monitor and the
// three-point work object, the tools' link to the controller, conveyor tracking and the signal
// recorder.
#include "engine/motion/controller.h"
#include "engine/motion/controller_hand.h"
#include "engine/motion/frames.h"
#include "engine/motion/io.h"
#include "engine/motion/rec.h"
#include "engine/motion/safety.h"
#include "engine/motion/tool_link.h"
#include "engine/motion/tracking.h"
#include "engine/motion/wobj3.h"
#include "engine/scene/scene_context.h"

namespace vantor {

struct MotionContext : SceneContext {
  using SceneContext::SceneContext;

  IO io{*this};
  Frames frames{*this};
  Ctl ctl{*this};
  Safety safety{*this};
  ControllerHand hand{*this};
  Wobj3 wobj3{*this};
  ToolLink toolLink{*this};
  Tracking tracking{*this};
  Rec rec{*this};
};

}  // namespace vantor
