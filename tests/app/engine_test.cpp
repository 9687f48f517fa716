/*
 * Builds engines with recorded or scripted outer parts and checks what belongs to a single engine:
 * its bus, clock, log, toasts, store and units. The download test queues the file offer's answers
 * first, then makes the calls, and reads the outcome from the offer's record and the engine's
 * toasts. The frame tests register callbacks and drive each frame by hand, so nothing runs until
 * runFrame is called.
 */
#include "engine/app/engine.h"

#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/bus_events.h"
#include "engine/core/download.h"
#include "engine/core/queue_executor.h"
#include "engine/core/recording_file_offer.h"
#include "engine/core/scripted_dialogs.h"
#include "support/recording_console.h"

namespace vantor {
namespace {

TEST(Engine, TwoEnginesAreIndependent) {
  test::RecordingConsole consoleA, consoleB;
  Engine a({&consoleA}), b({&consoleB});
  int heardA = 0, heardB = 0;
  a.bus.on(ev::log, [&] { ++heardA; });
  b.bus.on(ev::log, [&] { ++heardB; });
  // The clock counts in milliseconds and log records in seconds, so 5000 here becomes the 5.0
  // expected below.
  a.clock.set(5000);
  b.clock.set(0);

  a.log.info("only a");
  a.toast.show("only a");
  a.store.set("metric", false);
  a.units.metric = false;

  EXPECT_EQ(heardA, 1);
  EXPECT_EQ(heardB, 0);
  EXPECT_EQ(a.log.items().size(), 1u);
  EXPECT_DOUBLE_EQ(a.log.items()[0].t, 5.0);
  EXPECT_TRUE(b.log.items().empty());
  EXPECT_TRUE(b.toast.items().empty());
  EXPECT_FALSE(b.store.get("metric"));
  EXPECT_TRUE(b.units.metric);
  EXPECT_EQ(consoleA.lines.size(), 1u);
  EXPECT_TRUE(consoleB.lines.empty());
}

TEST(Engine, UsesTheSeamsItIsGivenAndStandInsOtherwise) {
  // Declared before the engine, which refers to these very objects, so they are destroyed after
  // it.
  ScriptedDialogs dialogs;
  QueueExecutor executor;
  RecordingFileOffer files;
  test::RecordingConsole console;
  Engine e({&console, &dialogs, &executor, &files});
  EXPECT_EQ(&e.dialogs, &dialogs);
  EXPECT_EQ(&e.executor, &executor);
  EXPECT_EQ(&e.fileOffer, &files);
  EXPECT_EQ(&e.console, &console);

  Engine plain;
  bool confirmed = true;
  plain.dialogs.confirm({"Delete", "Sure?"}, [&](bool yes) { confirmed = yes; });
  EXPECT_FALSE(confirmed);
  EXPECT_NE(&plain.fileOffer, &files);
}

TEST(Download, OffersTheFileAndToastsTheOutcome) {
  RecordingFileOffer files;
  Engine e({.fileOffer = &files});
  // Each download takes the next answer in order, so all three are queued before the first call.
  files.answer(FileOfferOutcome::saved("/home/me/robot.urdf"));
  files.answer(FileOfferOutcome::cancelled());
  files.answer(FileOfferOutcome::failed("Permission denied"));

  download(e, "robot.urdf", "<robot/>", "application/xml");
  download(e, "prog.txt", "movej home");
  download(e, "signals.csv", "t,q1");

  ASSERT_EQ(files.offered().size(), 3u);
  EXPECT_EQ(files.offered()[0].name, "robot.urdf");
  EXPECT_EQ(files.offered()[0].data, "<robot/>");
  EXPECT_EQ(files.offered()[0].type, "application/xml");
  EXPECT_EQ(files.offered()[1].type, "text/plain");
  // Three downloads leave two toasts, since the cancelled one says nothing.
  ASSERT_EQ(e.toast.items().size(), 2u);
  EXPECT_EQ(e.toast.items()[0].text, "Saved /home/me/robot.urdf");
  EXPECT_EQ(e.toast.items()[0].kind, "ok");
  EXPECT_EQ(e.toast.items()[1].text, "Could not save: Permission denied");
  EXPECT_EQ(e.toast.items()[1].kind, "error");
}

TEST(NextFrame, CallbacksRunAtTheNextFrameAndChainedOnesAtTheOneAfter) {
  Engine e;
  std::vector<std::string> steps;
  e.frameWaiters.nextFrame([&] {
    steps.push_back("step 1");
    // Registered while a frame is running, this one must wait for the next frame, or a callback
    // that chains itself would never let runFrame return.
    e.frameWaiters.nextFrame([&] { steps.push_back("step 2"); });
  });
  EXPECT_TRUE(steps.empty());
  e.frameWaiters.runFrame();
  EXPECT_EQ(steps, std::vector<std::string>{"step 1"});
  e.frameWaiters.runFrame();
  EXPECT_EQ(steps, (std::vector<std::string>{"step 1", "step 2"}));
  EXPECT_EQ(e.frameWaiters.waiting(), 0u);
}

TEST(NextFrame, AFailingCallbackDoesNotStrandTheOthers) {
  Engine e;
  int ran = 0;
  e.frameWaiters.nextFrame([] { throw std::runtime_error("first"); });
  e.frameWaiters.nextFrame([] { throw std::runtime_error("second"); });
  // Stands behind both throwing callbacks: it must still run before runFrame passes on the first
  // failure.
  e.frameWaiters.nextFrame([&] { ++ran; });
  try {
    e.frameWaiters.runFrame();
    FAIL() << "the failure was swallowed";
  } catch (const std::runtime_error& err) {
    EXPECT_STREQ(err.what(), "first");
  }
  EXPECT_EQ(ran, 1);
  EXPECT_EQ(e.frameWaiters.waiting(), 0u);
}

}  // namespace
}  // namespace vantor
