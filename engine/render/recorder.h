#pragma once
// Recording the 3D view to a video file while the simulation runs: the options, starting and
// stopping (by hand, or with the program), the frames the view hands in at the chosen rate, the
// status texts, and the file offered to the user at the end through the host's save_bytes.
//
// The view reads each due frame back into a buffer the recorder gives it and hands it over; the
// encoding runs on the video queue's worker, so the view's thread only reads back and hands off.
// What the recorder needs of the view (switching to it, its size, the gizmo and targets display) is
// given as plain functions, so it runs the same in the studio, in a test and headless.
#include <ctime>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/core/bus.h"
#include "engine/render/video_queue.h"

namespace vantor {

struct Engine;

struct RecorderOptions {
  std::string quality = "high";  // "low", "medium", "high"
  int fps = 30;                  // 24, 30 or 60
  bool hideGizmo = true;
  bool hideTargets = false;
  bool withProgram = false;
};

inline constexpr const char* RECORD_QUALITIES[] = {"low", "medium", "high"};
inline constexpr int RECORD_FPS[] = {24, 30, 60};

// 2.5, 6 or 12 Mbit/s; "Low", "Medium", "High".
int64_t qualityBitRate(const std::string& quality);
std::string qualityLabel(const std::string& quality);
// Whole seconds as mm:ss.
std::string clockText(double seconds);
// The station's name (or "simulation" without an open station) with every run of characters other
// than letters, digits, ".", "_" and "-" made one "_", then "_YYYYMMDD_HHMM" and "." + extension.
std::string videoFileName(const std::string& station, const std::tm& local, const std::string& extension);

struct RecorderView {
  std::function<void()> show;                    // bring the 3D view to the front of the documents
  std::function<std::pair<int, int>()> size;     // the frames' size in device pixels
  std::function<bool()> gizmo;                   // whether the gizmo shows
  std::function<void(bool)> setGizmo;
  std::function<bool()> targets;                 // whether the targets display flag is on
  std::function<void(bool)> setTargets;
};

class Recorder {
public:
  // e and the view's functions must outlive the recorder.
  Recorder(Engine& e, RecorderView view);
  ~Recorder();
  Recorder(const Recorder&) = delete;
  Recorder& operator=(const Recorder&) = delete;

  RecorderOptions opts;
  // Whether this platform can encode video at all; tests replace it.
  std::function<std::optional<VideoFormat>()> format = bestVideoFormat;

  bool recording() const { return queue_ != nullptr; }
  void start();
  // Ends the encoder, restores the view and offers the file (or warns that nothing was recorded).
  void stop();
  void toggle() { recording() ? stop() : start(); }

  // After each drawn frame: a buffer to read the frame into when one is due at the chosen rate,
  // else null (not due, or dropped because the encoder is behind).
  std::unique_ptr<VideoFrame> frameDue();
  void hand(std::unique_ptr<VideoFrame> frame);
  // Runs the stop that follows the program's end 600 ms later.
  void tick();

  double elapsed() const;  // seconds since start
  // "● REC mm:ss" while recording, else empty.
  std::string status() const;
  // "Record", or "Stop mm:ss" while recording.
  std::string buttonLabel() const;
  int dropped() const { return queue_ ? queue_->dropped() : 0; }
  // The last recording's outcome: frames encoded and dropped.
  const VideoResult& last() const { return last_; }

private:
  void onProgramState();

  Engine& e_;
  RecorderView view_;
  std::unique_ptr<VideoQueue> queue_;
  std::pair<int, int> size_{0, 0};
  double startMs_ = 0, nextFrameMs_ = 0;
  std::optional<double> stopAtMs_;
  bool savedGizmo_ = false, savedTargets_ = true;
  bool restoreGizmo_ = false, restoreTargets_ = false;
  VideoResult last_;
  Subscription programSub_;
};

}  // namespace vantor
