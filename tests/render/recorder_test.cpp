// The view recorder without a window: a stand-in view of a fixed size hands in frames, the engine's
// clock is set by hand, and the file offer records what would go to the host's save dialog.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/app/engine.h"
#include "engine/core/bus_events.h"
#include "engine/core/recording_file_offer.h"
#include "engine/render/recorder.h"
#include "render/video_probe.h"

namespace vantor {
namespace {

namespace fs = std::filesystem;

struct RecorderRig : ::testing::Test {
  RecordingFileOffer offers;
  Engine e{EngineSeams{nullptr, nullptr, nullptr, &offers}};
  bool gizmo = true, targets = true;
  int shown = 0, recEvents = 0;
  Recorder rec{e, RecorderView{[this] { ++shown; }, [] { return std::pair<int, int>{64, 48}; }, [this] { return gizmo; },
                               [this](bool on) { gizmo = on; }, [this] { return targets; }, [this](bool on) { targets = on; }}};
  Subscription sub = e.bus.on(ev::rec, [this] { ++recEvents; });

  void SetUp() override { e.clock.set(1000); }
  void TearDown() override { sub(); }

  // Advances the clock by one frame of the view and hands in a grey frame when one is due.
  void viewFrame(double ms = 1000.0 / 60) {
    e.clock.advance(ms);
    if (std::unique_ptr<VideoFrame> f = rec.frameDue()) {
      f->pixels.assign(64 * 48 * 3, 128);
      f->channels = 3;
      rec.hand(std::move(f));
    }
  }
  bool toasted(const std::string& text, const std::string& kind) const {
    for (const ToastItem& t : e.toast.items())
      if (t.text == text && t.kind == kind) return true;
    return false;
  }
  bool logged(const std::string& text) const {
    for (const LogRecord& r : e.log.items())
      if (r.msg == text) return true;
    return false;
  }
};

TEST_F(RecorderRig, RecordsAtTheChosenRateAndOffersTheFileNamedAfterTheStation) {
  e.station.open = true;
  e.station.name = "Cell A/B";
  rec.opts.fps = 30;
  rec.start();
  ASSERT_TRUE(rec.recording());
  EXPECT_EQ(shown, 1);
  EXPECT_TRUE(logged("Recording the 3D view (MP4 H.264, 30 fps, high quality)"));
  // Hide gizmo (on by default) hides it for the recording only; targets stay as they were.
  EXPECT_FALSE(gizmo);
  EXPECT_TRUE(targets);
  for (int i = 0; i < 121; ++i) viewFrame();  // just over two seconds of a 60 Hz view
  EXPECT_EQ(rec.status(), "\u25CF REC 00:02");
  EXPECT_EQ(rec.buttonLabel(), "Stop 00:02");
  rec.stop();
  EXPECT_FALSE(rec.recording());
  EXPECT_EQ(rec.buttonLabel(), "Record");
  EXPECT_TRUE(gizmo);
  EXPECT_EQ(recEvents, 2);
  // Every due frame is either in the file or counted as dropped (the clock runs far ahead of the encoder here).
  EXPECT_NEAR(rec.last().frames + rec.last().dropped, 61, 1);
  EXPECT_GT(rec.last().frames, 0);
  if (rec.last().dropped > 0)
    EXPECT_TRUE(logged("The video encoder fell behind: " + std::to_string(rec.last().dropped) + " frames were not recorded"));

  ASSERT_EQ(offers.offered().size(), 1u);
  const OfferedFile& f = offers.offered()[0];
  EXPECT_TRUE(f.name.starts_with("Cell_A_B_")) << f.name;
  EXPECT_TRUE(f.name.ends_with(".mp4")) << f.name;
  EXPECT_EQ(f.type, "video/mp4;codecs=avc1.640028");
  EXPECT_TRUE(toasted("Saved " + f.name, "ok"));
  EXPECT_TRUE(logged("Recording finished (00:02, 0.0 MB)"));

  const fs::path path = fs::temp_directory_path() / ("vantor_recorder_" + std::to_string(::getpid()) + ".mp4");
  std::ofstream(path, std::ios::binary) << f.data;
  const test::DecodedVideo d = test::decodeVideo(path.string());
  fs::remove(path);
  EXPECT_EQ(d.frames, rec.last().frames);
  EXPECT_EQ(d.width, 64);
  EXPECT_EQ(d.height, 48);
}

TEST_F(RecorderRig, StoppingRightAfterStartingSavesTheLastFramesOrWarns) {
  rec.start();
  rec.stop();
  EXPECT_TRUE(toasted("Nothing was recorded.", "warn"));
  EXPECT_TRUE(offers.offered().empty());
  EXPECT_TRUE(gizmo);

  // A single frame, well before a second has passed, is still a file.
  rec.start();
  viewFrame(1);
  rec.stop();
  ASSERT_EQ(offers.offered().size(), 1u);
  EXPECT_TRUE(offers.offered()[0].name.starts_with("simulation_"));
  EXPECT_EQ(rec.last().frames, 1);
}

TEST_F(RecorderRig, HideTargetsClearsTheFlagAndRestoresWhatItWas) {
  rec.opts.hideGizmo = false;
  rec.opts.hideTargets = true;
  rec.start();
  EXPECT_TRUE(gizmo);
  EXPECT_FALSE(targets);
  rec.stop();
  EXPECT_TRUE(targets);
}

TEST_F(RecorderRig, WithProgramStartsWithTheRunAndStopsAShortTailAfterIt) {
  rec.opts.withProgram = true;
  e.exec.state = RunState::running;
  e.bus.emit(ev::programState);
  ASSERT_TRUE(rec.recording());
  viewFrame();
  e.exec.state = RunState::stopped;
  e.bus.emit(ev::programState);
  e.clock.advance(590);
  rec.tick();
  EXPECT_TRUE(rec.recording());
  e.clock.advance(20);
  rec.tick();
  EXPECT_FALSE(rec.recording());

  // Without the option a program's run leaves the recorder alone.
  rec.opts.withProgram = false;
  e.exec.state = RunState::running;
  e.bus.emit(ev::programState);
  EXPECT_FALSE(rec.recording());
}

TEST_F(RecorderRig, NoEncoderOrNoViewSayWhy) {
  rec.format = [] { return std::optional<VideoFormat>(); };
  rec.start();
  EXPECT_FALSE(rec.recording());
  EXPECT_TRUE(toasted("Video recording is not available here.", "error"));

  Recorder sizeless(e, RecorderView{nullptr, [] { return std::pair<int, int>{0, 0}; }, nullptr, nullptr, nullptr, nullptr});
  sizeless.start();
  EXPECT_FALSE(sizeless.recording());
  EXPECT_TRUE(toasted("Could not start recording: the view has no size", "error"));
}

TEST(RecorderNames, FileNamesAndClockTexts) {
  std::tm t{};
  t.tm_year = 2026 - 1900;
  t.tm_mon = 2;
  t.tm_mday = 4;
  t.tm_hour = 9;
  t.tm_min = 7;
  struct Case {
    const char* station;
    const char* name;
  };
  for (const Case c : {Case{"Cell A/B", "Cell_A_B_20260304_0907.mp4"}, Case{"", "simulation_20260304_0907.mp4"},
                       Case{"a  ?b.c-d_e", "a_b.c-d_e_20260304_0907.mp4"}, Case{"Zelle Ä", "Zelle__20260304_0907.mp4"}})
    EXPECT_EQ(videoFileName(c.station, t, "mp4"), c.name) << c.station;
  EXPECT_EQ(clockText(0), "00:00");
  EXPECT_EQ(clockText(59.9), "00:59");
  EXPECT_EQ(clockText(61), "01:01");
  EXPECT_EQ(qualityBitRate("medium"), 6'000'000);
  EXPECT_EQ(qualityLabel("low"), "Low");
}

}  // namespace
}  // namespace vantor
