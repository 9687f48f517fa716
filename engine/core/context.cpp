/*
 * Builds the core context: each seam reference binds to the object the caller passed or, for a
 * null pointer, to a member of standIns_, and the services are then built on top of those.
 */
#include "engine/core/context.h"

#include "engine/core/queue_executor.h"
#include "engine/core/recording_file_offer.h"
#include "engine/core/scripted_dialogs.h"
#include "engine/core/scripted_file_pick.h"

namespace vantor {

struct CoreContext::StandIns {
  StreamConsole console;
  ScriptedDialogs dialogs;
  QueueExecutor executor;
  RecordingFileOffer fileOffer;
  ScriptedFilePick filePick;
};

CoreContext::CoreContext(EngineSeams seams)
    : standIns_(std::make_unique<StandIns>()),
      console(seams.console ? *seams.console : standIns_->console),
      dialogs(seams.dialogs ? *seams.dialogs : standIns_->dialogs),
      executor(seams.executor ? *seams.executor : standIns_->executor),
      fileOffer(seams.fileOffer ? *seams.fileOffer : standIns_->fileOffer),
      filePick(seams.filePick ? *seams.filePick : standIns_->filePick),
      bus(console),
      log(clock, bus, console),
      toast(clock) {}

// Defined here because destroying standIns_ needs the full StandIns type, which the header only
// declares.
CoreContext::~CoreContext() = default;

}  // namespace vantor
