#pragma once
// The ground floor of the engine context: the seams to the surroundings and the core services.
// Each floor of the engine adds its modules on top of the one below (robot, scene, motion,
// program; the engine itself adds App), and a module keeps a reference to the context of its own
// floor, so it can reach the modules below it and never those above.
//
// The engine reaches its surroundings through five seams given at construction: the developer
// console, the dialogs, the executor that brings work back to the engine's thread, the file offer
// and the file pick. A seam left out is a stand-in owned by the context (a stream on standard error,
// dialogs that cancel, a queue nobody drains, a file offer that records, a file pick that cancels
// unless scripted), which is what tests want.
#include <memory>

#include "engine/core/app_seams.h"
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

namespace vantor {

struct EngineSeams {
  DevConsole* console = nullptr;
  Dialogs* dialogs = nullptr;
  Executor* executor = nullptr;
  FileOffer* fileOffer = nullptr;
  FilePick* filePick = nullptr;
};

struct CoreContext {
  explicit CoreContext(EngineSeams seams = {});
  ~CoreContext();
  CoreContext(const CoreContext&) = delete;
  CoreContext& operator=(const CoreContext&) = delete;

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
  // What the main loop runs each frame and the active robot's program slot: the modules that own
  // a step or the program fill them in when they are built.
  FrameSteps steps;
  ProgramSlot programSlot;
  // App's robot-list operations, filled by App for the modules below it.
  RobotOps robotOps;
};

}  // namespace vantor
