#pragma once
// The engine context: one object owning every module of the engine, constructed in dependency
// order. Modules keep an Engine& and reach each other through it; there are no globals, so two
// engines in one process are independent.
//
// The engine reaches its surroundings through five seams given at construction: the developer
// console, the dialogs, the executor that brings work back to the engine's thread, the file offer
// and the file pick. A seam left out is a stand-in owned by the engine (a stream on standard error,
// dialogs that cancel, a queue nobody drains, a file offer that records, a file pick that cancels
// unless scripted), which is what tests want.
#include <memory>

#include "engine/core/app.h"
#include "engine/core/bus.h"
#include "engine/core/clock.h"
#include "engine/core/dev_console.h"
#include "engine/core/dialogs.h"
#include "engine/core/executor.h"
#include "engine/core/file_offer.h"
#include "engine/core/file_pick.h"
#include "engine/core/log.h"
#include "engine/core/next_frame.h"
#include "engine/core/store.h"
#include "engine/core/toast.h"
#include "engine/core/units.h"
#include "engine/motion/controller.h"
#include "engine/motion/fleet.h"
#include "engine/motion/frames.h"
#include "engine/motion/io.h"
#include "engine/motion/safety.h"
#include "engine/program/execution.h"
#include "engine/program/program.h"
#include "engine/robot/robot_load.h"
#include "engine/scene/scene_objects.h"

namespace vantor {

struct EngineSeams {
  DevConsole* console = nullptr;
  Dialogs* dialogs = nullptr;
  Executor* executor = nullptr;
  FileOffer* fileOffer = nullptr;
  FilePick* filePick = nullptr;
};

struct Engine {
  explicit Engine(EngineSeams seams = {});
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

private:
  struct StandIns;
  // First, so that the seams below can refer to it.
  std::unique_ptr<StandIns> standIns_;

public:
  DevConsole& console;
  Dialogs& dialogs;
  Executor& executor;
  FileOffer& fileOffer;
  FilePick& filePick;

  Clock clock;
  Bus bus;
  Log log;
  Toast toast;
  Units units;
  Store store;
  FrameWaiters frameWaiters;
  RobotLoader robots{executor, &bus};
  IO io{*this};
  Frames frames{*this};
  Ctl ctl{*this};
  Safety safety{*this};
  Program program{*this};
  App app{*this};
  SceneObjs sceneObjs{*this};
  Execution exec{*this};
  Fleet fleet{*this};
};

}  // namespace vantor
