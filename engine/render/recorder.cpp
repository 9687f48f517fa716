/*
 * Records the 3D view by pacing frame requests against the engine's clock and passing filled
 * buffers to a video queue. start() creates the queue, and the existence of that queue is what
 * counts as recording. While it exists, the view calls frameDue() after each drawn frame, fills
 * the buffer it gets and returns it through hand(). stop() finishes the queue, restores the view's
 * display flags and offers the bytes as a download. Program state events can start a recording or
 * set a deadline, which takes effect only when tick() is called.
 */
#include "engine/render/recorder.h"

#include <cctype>
#include <cmath>
#include <cstdio>

#include "engine/app/engine.h"
#include "engine/core/bus_events.h"
#include "engine/core/download.h"

namespace vantor {

namespace {

// A program that ends leaves a short tail after its last move.
constexpr double PROGRAM_TAIL_MS = 600;

}  // namespace

// An unknown quality falls through to the high rate, and qualityLabel falls back the same way, so
// rate and label agree.
int64_t qualityBitRate(const std::string& quality) {
  if (quality == "low") return 2'500'000;
  if (quality == "medium") return 6'000'000;
  return 12'000'000;
}

std::string qualityLabel(const std::string& quality) {
  if (quality == "low") return "Low";
  if (quality == "medium") return "Medium";
  return "High";
}

std::string clockText(double seconds) {
  // Floors to whole seconds and clamps negatives to 0: 125.9 becomes 125 and gives "02:05".
  // Minutes do not roll over into hours, so 6000 seconds gives "100:00".
  const long s = std::max(0L, static_cast<long>(std::floor(seconds)));
  char text[32];
  std::snprintf(text, sizeof text, "%02ld:%02ld", s / 60, s % 60);
  return text;
}

std::string videoFileName(const std::string& station, const std::tm& local, const std::string& extension) {
  const std::string base = station.empty() ? "simulation" : station;
  std::string name;
  // inRun is true while inside a run of replaced characters, so only the first of them adds a "_":
  // "Cell 1 (new)" becomes "Cell_1_new_".
  bool inRun = false;
  for (char c : base) {
    // The cast matters because isalnum is undefined for the negative values a plain char can hold,
    // as in UTF-8 names.
    const bool kept = std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '_' || c == '-';
    if (kept) {
      name += c;
      inRun = false;
    } else if (!inRun) {
      name += '_';
      inRun = true;
    }
  }
  char stamp[32];
  std::snprintf(stamp, sizeof stamp, "_%04d%02d%02d_%02d%02d", local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,
                local.tm_hour, local.tm_min);
  return name + stamp + "." + extension;
}

Recorder::Recorder(Engine& e, RecorderView view) : e_(e), view_(std::move(view)) {
  programSub_ = e_.bus.on(ev::programState, [this] { onProgramState(); });
}

Recorder::~Recorder() {
  programSub_();
  // A recording cut short by the window closing has nobody to offer its file to.
  if (queue_) queue_->finish();
}

void Recorder::start() {
  if (recording()) return;
  const std::optional<VideoFormat> f = format ? format() : std::nullopt;
  if (!f) {
    e_.toast.show("Video recording is not available here.", "error");
    return;
  }
  if (view_.show) view_.show();
  // The size is asked for after the view is brought to the front and then stays fixed until the
  // next start, as hand() compares frames with it.
  size_ = view_.size ? view_.size() : std::pair<int, int>{0, 0};
  try {
    // If this throws, queue_ stays null and the gizmo and targets are still untouched, so there is
    // nothing to undo.
    queue_ = std::make_unique<VideoQueue>(VideoSettings{size_.first, size_.second, opts.fps, qualityBitRate(opts.quality)}, *f);
  } catch (const std::exception& err) {
    e_.toast.show(std::string("Could not start recording: ") + err.what(), "error");
    return;
  }
  // The flag records that both functions exist and the option was set at the start, so stop() can
  // call setGizmo without checking, whatever the option says by then.
  restoreGizmo_ = opts.hideGizmo && view_.gizmo && view_.setGizmo;
  if (restoreGizmo_) {
    savedGizmo_ = view_.gizmo();
    view_.setGizmo(false);
  }
  restoreTargets_ = opts.hideTargets && view_.targets && view_.setTargets;
  if (restoreTargets_) {
    savedTargets_ = view_.targets();
    view_.setTargets(false);
  }
  // The first frame is due at once, since its due time equals the start time.
  startMs_ = nextFrameMs_ = e_.clock.nowMs();
  stopAtMs_.reset();
  e_.log.info("Recording the 3D view (" + queue_->format().label() + ", " + std::to_string(opts.fps) + " fps, " + opts.quality +
              " quality)");
  e_.bus.emit(ev::rec);
}

void Recorder::stop() {
  if (!recording()) return;
  // The elapsed time, container and type are copied first, because all three depend on the queue
  // that is reset below.
  const double seconds = elapsed();
  const std::string extension = queue_->format().container;
  const std::string type = queue_->format().type;
  last_ = queue_->finish();
  queue_.reset();
  stopAtMs_.reset();
  if (restoreGizmo_) view_.setGizmo(savedGizmo_);
  if (restoreTargets_) view_.setTargets(savedTargets_);
  restoreGizmo_ = restoreTargets_ = false;
  // Emitted after the queue is gone, so a listener that asks recording() gets false.
  e_.bus.emit(ev::rec);
  if (last_.dropped > 0)
    e_.log.warn("The video encoder fell behind: " + std::to_string(last_.dropped) + " frames were not recorded");
  if (!last_.error.empty()) {
    e_.toast.show("Could not save: " + last_.error, "error");
    return;
  }
  if (last_.bytes.empty()) {
    e_.toast.show("Nothing was recorded.", "warn");
    return;
  }
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  const std::string name = videoFileName(e_.station.open ? e_.station.name : "", local, extension);
  char mb[32];
  // Formatted before the bytes are moved into the download; afterwards last_ keeps the outcome
  // without them.
  std::snprintf(mb, sizeof mb, "%.1f", static_cast<double>(last_.bytes.size()) / (1024.0 * 1024.0));
  download(e_, name, std::move(last_.bytes), type);
  last_.bytes.clear();
  e_.log.info("Recording finished (" + clockText(seconds) + ", " + mb + " MB)");
}

std::unique_ptr<VideoFrame> Recorder::frameDue() {
  if (!queue_) return nullptr;
  const double now = e_.clock.nowMs(), period = 1000.0 / opts.fps;
  if (now < nextFrameMs_) return nullptr;
  // The due time advances before a buffer is requested, so a refused frame uses up its slot. At 30
  // fps a frame due at 0 but asked for at 40 ms moves it to 33.3, which is already past, so the
  // next is due at 73.3.
  nextFrameMs_ += period;
  // A long stall (a dialog, a slow load) does not make up its frames in a burst.
  if (nextFrameMs_ < now) nextFrameMs_ = now + period;
  std::unique_ptr<VideoFrame> f = queue_->take(false);
  if (f) {
    f->width = size_.first;
    f->height = size_.second;
  }
  return f;
}

void Recorder::hand(std::unique_ptr<VideoFrame> frame) {
  if (!queue_ || !frame) return;
  // A view resized while recording keeps its first size in the file: frames of another size are let go.
  if (frame->width != size_.first || frame->height != size_.second) return queue_->release(std::move(frame));
  queue_->push(std::move(frame));
}

void Recorder::tick() {
  if (stopAtMs_ && e_.clock.nowMs() >= *stopAtMs_) stop();
}

void Recorder::onProgramState() {
  if (!opts.withProgram) return;
  if (e_.exec.state == RunState::running) {
    // A new run within the tail cancels the pending stop, and the same recording goes on.
    stopAtMs_.reset();
    if (!recording()) start();
  } else if (e_.exec.state == RunState::stopped && recording()) {
    // Only a deadline is set here: a program stopping at 5000 ms ends the recording at the first
    // tick() from 5600 ms on.
    stopAtMs_ = e_.clock.nowMs() + PROGRAM_TAIL_MS;
  }
}

double Recorder::elapsed() const { return recording() ? (e_.clock.nowMs() - startMs_) / 1000.0 : 0; }

std::string Recorder::status() const { return recording() ? "\u25CF REC " + clockText(elapsed()) : ""; }

std::string Recorder::buttonLabel() const { return recording() ? "Stop " + clockText(elapsed()) : "Record"; }

}  // namespace vantor
