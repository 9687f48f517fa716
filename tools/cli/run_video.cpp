/*
 * Records a headless run as a video. open checks the options and builds the offscreen target,
 * renderer and encoder queue; frame is then called with rising simulated times and draws the
 * pictures that have come due; finish drains the encoder and only then writes the file. The engine
 * and robot are held by reference, so both must outlive the recording.
 */
#include "tools/cli/run_video.h"

#include <chrono>

#include "engine/app/engine.h"
#include "engine/core/atomic_file.h"
#include "engine/core/error.h"
#include "engine/render/framing.h"
#include "engine/render/offscreen.h"
#include "engine/render/recorder.h"
#include "engine/render/render.h"
#include "engine/render/video_queue.h"
#include "tools/cli/size_arg.h"

namespace vantor::cli {

struct RunVideo::Impl {
  Engine& e;
  const RobotInstance& rb;
  std::string path;
  ViewSize size;
  int fps = 30;
  Offscreen target{GlApi::gles};
  GlCore gl;
  Camera camera;
  // Built from gl and camera, which therefore have to be declared before it.
  Render render;
  std::unique_ptr<VideoQueue> queue;
  long frames = 0;  // video frames handed in
  std::chrono::steady_clock::time_point started = std::chrono::steady_clock::now();

  Impl(Engine& engine, const RobotInstance& robot, ViewSize s, int rate, const std::string& quality)
      : e(engine), rb(robot), size(s), fps(rate), camera(engine.clock), render(gl, camera) {
    target.resize(size.width, size.height, 0);
    if (!gl.ready()) throw Error("the shaders did not build on " + gl.glVersion());
    BoundingSphere bounds = robotBounds(rb, rb.fk());
    // Bounds without a radius give nothing to frame, so the camera then keeps its initial view.
    if (bounds.radius > 0) frameSphere(camera, bounds);
    // A headless video shows what the program does, not the handles of an editor.
    render.show.targets = false;
    queue = std::make_unique<VideoQueue>(VideoSettings{size.width, size.height, fps, qualityBitRate(quality)});
  }

  void draw() {
    target.bind();
    render.draw(size, {&rb, false, {}}, &e);
    // A headless run keeps every frame: it waits for the encoder rather than drop one.
    std::unique_ptr<VideoFrame> f = queue->take(true);
    target.readPixels(f->pixels, 3);
    f->width = size.width;
    f->height = size.height;
    f->channels = 3;
    f->bottomUp = false;
    queue->push(std::move(f));
  }
};

RunVideo::RunVideo(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
RunVideo::~RunVideo() = default;

std::unique_ptr<RunVideo> RunVideo::open(const Args& args, Engine& e, const RobotInstance& rb) {
  if (!args.has("record")) {
    // These options have no effect without a recording, so giving one alone is an error rather
    // than being silently ignored.
    for (const char* o : {"fps", "size", "quality"})
      if (args.has(o)) throw UsageError(std::string("--") + o + " needs --record");
    return nullptr;
  }
  const ViewSize size = parseSize(args.value("size", "1280x720"));
  const int fps = static_cast<int>(numberOption(args, "fps", 30, 1, 120));
  const std::string quality = args.value("quality", "high");
  if (quality != "low" && quality != "medium" && quality != "high") throw UsageError("--quality must be low, medium or high");
  auto impl = std::make_unique<Impl>(e, rb, size, fps, quality);
  impl->path = args.value("record");
  return std::unique_ptr<RunVideo>(new RunVideo(std::move(impl)));
}

void RunVideo::frame(double t) {
  Impl& m = *impl_;
  // Video frame k shows the run at k / fps; a run frame longer than a video frame repeats its picture.
  while (static_cast<double>(m.frames) / m.fps <= t + 1e-9) {
    m.draw();
    ++m.frames;
  }
}

nlohmann::ordered_json RunVideo::finish() {
  Impl& m = *impl_;
  const VideoFormat format = m.queue->format();
  VideoResult r = m.queue->finish();
  // An encoder error is thrown before the output file is opened, so no partial video is committed.
  if (!r.error.empty()) throw Error("video: " + r.error);
  AtomicFile file(m.path);
  file.out().write(r.bytes.data(), static_cast<std::streamsize>(r.bytes.size()));
  file.commit();
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - m.started).count();
  // The size is reported rounded down to even numbers: 1281x721 is given as 1280x720. The duration
  // is video time, while wallSeconds counts from the recorder's construction.
  return {{"out", m.path},
          {"format", format.label()},
          {"codec", format.codec},
          {"fps", m.fps},
          {"size", {m.size.width & ~1, m.size.height & ~1}},
          {"frames", r.frames},
          {"duration", static_cast<double>(r.frames) / m.fps},
          {"bytes", r.bytes.size()},
          {"wallSeconds", seconds}};
}

}  // namespace vantor::cli
