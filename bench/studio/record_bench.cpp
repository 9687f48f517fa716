// What recording the 3D view costs the studio's UI thread per frame, in a booted studio whose view is
// 1280×720 with the session's robot in it, recording at 30 fps with the platform's best encoder:
//
//   BM_ViewFrame/recording:0   the view's draw step alone (finished on the GPU, so that a read-back
//                              does not take the drawing's own finish into its time)
//   BM_ViewFrame/recording:1   the same step with a frame due every time: the draw, then the view's
//                              read-back and hand-off to the recorder; the difference is their cost
//   BM_ReadBackHandOff         the read-back and hand-off alone, as the view does them after a
//                              finished draw, on the view's own framebuffer
//
// Each of 300 frames (10 s of video) is paced at the recording's 30 fps (the pause between frames is not timed), so the
// encoder's worker keeps up as it would in use; "dropped" counts frames it did not. "allocs" counts
// the UI thread's heap allocations per frame.
#include "engine/render/render.h"  // libepoxy's GL header first

#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <new>
#include <sstream>
#include <thread>

#include <QApplication>
#include <QElapsedTimer>

#include "engine/app/engine.h"
#include "engine/core/dev_console.h"
#include "engine/render/recorder.h"
#include "engine/robot/ui/import_ui.h"
#include "engine/robot/ui/picked_reader.h"
#include "engine/shell/dialogs_relay.h"
#include "engine/shell/qt_executor.h"
#include "engine/shell/shell.h"
#include "engine/shell/view_widget.h"
#include "host/command_table.h"
#include "host/host_runner.h"
#include "host/window_commands.h"

namespace {

// Heap allocations made by the thread that reads them (the encoder's worker allocates on its own).
thread_local long threadAllocs = 0;

void* counted(std::size_t n) {
  ++threadAllocs;
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}

}  // namespace

void* operator new(std::size_t n) { return counted(n); }
void* operator new[](std::size_t n) { return counted(n); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

namespace vantor {
namespace {

constexpr int WIDTH = 1280, HEIGHT = 720, FPS = 30;

struct RecordingStudio {
  std::ostringstream quiet;
  StreamConsole console{quiet};
  QtExecutor executor;
  DialogsRelay dialogs;
  CommandTable commands;
  HostRunner host{commands, executor};
  WindowState windowState;
  Engine e{{&console, &dialogs, &executor}};
  Shell shell{e, host, windowState, dialogs, true};
  ImportUi importUi{e, shell, host, pickedFileReader(commands)};
  ViewWidget* view = shell.window.view();
  std::unique_ptr<Recorder> recorder;

  // Boots with the session's robot in the view at 1280×720; false if it does not come up.
  bool boot() {
    shell.start();
    shell.window.show();
    view->setFixedSize(WIDTH, HEIGHT);
    QElapsedTimer clock;
    clock.start();
    while (!e.app.running() || !e.library.active() || !view->renderer() || view->frames() < 3) {
      if (clock.elapsed() > 60000) return false;
      QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    RecorderView rv;
    rv.size = [this] {
      const SurfaceSize s = Render::surfaceSize({view->width(), view->height(), view->devicePixelRatioF()});
      return std::pair<int, int>{s.width, s.height};
    };
    recorder = std::make_unique<Recorder>(e, std::move(rv));
    recorder->opts.fps = FPS;
    // The engine's clock now moves one recording period a frame, so every frame is due.
    e.clock.set(e.clock.nowMs());
    return true;
  }

  void record(bool on) {
    if (on) {
      recorder->start();
      view->recorder = recorder.get();
    } else {
      view->recorder = nullptr;
      recorder->stop();
    }
  }

  // One frame of the view, painted now.
  void frame() {
    e.clock.advance(1000.0 / FPS);
    view->repaint();
  }
};

// Waits out the rest of one recording period since `since`, as a view at 30 fps would.
void pace(std::chrono::steady_clock::time_point since) {
  std::this_thread::sleep_until(since + std::chrono::microseconds(1'000'000 / FPS));
}

void counters(benchmark::State& state, RecordingStudio& s, long allocs) {
  const SurfaceSize px = Render::surfaceSize({s.view->width(), s.view->height(), s.view->devicePixelRatioF()});
  state.counters["width"] = px.width;
  state.counters["height"] = px.height;
  state.counters["allocs"] = benchmark::Counter(static_cast<double>(allocs), benchmark::Counter::kAvgIterations);
}

void BM_ViewFrame(benchmark::State& state) {
  if (!ViewWidget::canDraw()) return state.SkipWithError("no 3D view on this display");
  RecordingStudio s;
  if (!s.boot()) return state.SkipWithError("the studio did not boot");
  const bool recording = state.range(0) != 0;
  if (recording) s.record(true);
  if (recording && !s.recorder->recording()) return state.SkipWithError("recording did not start");

  // The view's draw step, timed from the inside of its paint.
  double stepSeconds = 0;
  long stepAllocs = 0;
  std::function<void(double)> draw = s.e.steps.draw;
  s.e.steps.draw = [&](double t) {
    const long allocs = threadAllocs;
    const auto t0 = std::chrono::steady_clock::now();
    draw(t);
    glFinish();
    stepSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    stepAllocs += threadAllocs - allocs;
  };
  for (auto _ : state) {
    const auto started = std::chrono::steady_clock::now();
    stepSeconds = 0;
    s.frame();
    state.SetIterationTime(stepSeconds);
    pace(started);
  }
  s.e.steps.draw = draw;
  counters(state, s, stepAllocs);
  if (recording) {
    state.counters["dropped"] = s.recorder->dropped();
    s.record(false);
    state.counters["encoded"] = s.recorder->last().frames;
  }
}
BENCHMARK(BM_ViewFrame)->ArgName("recording")->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(300);

void BM_ReadBackHandOff(benchmark::State& state) {
  if (!ViewWidget::canDraw()) return state.SkipWithError("no 3D view on this display");
  RecordingStudio s;
  if (!s.boot()) return state.SkipWithError("the studio did not boot");
  s.record(true);
  if (!s.recorder->recording()) return state.SkipWithError("recording did not start");
  // The view draws without reading back; the bench reads each finished frame back itself.
  s.view->recorder = nullptr;
  long allocs = 0;
  double longest = 0;
  for (auto _ : state) {
    const auto started = std::chrono::steady_clock::now();
    s.frame();
    s.view->makeCurrent();
    glFinish();
    const long before = threadAllocs;
    const auto t0 = std::chrono::steady_clock::now();
    if (std::unique_ptr<VideoFrame> f = s.recorder->frameDue()) {
      const SurfaceSize px = Render::surfaceSize({s.view->width(), s.view->height(), s.view->devicePixelRatioF()});
      f->width = px.width;
      f->height = px.height;
      f->channels = 4;
      f->bottomUp = true;
      f->pixels.resize(static_cast<size_t>(px.width) * px.height * 4);
      glBindFramebuffer(GL_FRAMEBUFFER, s.view->defaultFramebufferObject());
      glReadPixels(0, 0, px.width, px.height, GL_RGBA, GL_UNSIGNED_BYTE, f->pixels.data());
      s.recorder->hand(std::move(f));
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    allocs += threadAllocs - before;
    s.view->doneCurrent();
    state.SetIterationTime(seconds);
    longest = std::max(longest, seconds);
    pace(started);
  }
  counters(state, s, allocs);
  state.counters["longest_ms"] = longest * 1e3;
  state.counters["dropped"] = s.recorder->dropped();
  s.record(false);
  state.counters["encoded"] = s.recorder->last().frames;
}
BENCHMARK(BM_ReadBackHandOff)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(300);

}  // namespace
}  // namespace vantor
