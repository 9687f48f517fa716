// One frame of the 3D view on this machine's GL (llvmpipe where there is no GPU): the MX58 with the
// floor grid and its shadow at 1440 × 900 into a 4× multisampled offscreen framebuffer.
//   Render_frame_mx58        draw plus glFinish: what the frame costs the GL pipeline
//   Render_frame_mx58_read   the same with the multisample resolve and the read-back of the pixels
// The CPU time column is the engine's side: issuing the calls. llvmpipe rasterises on a thread per
// core (LP_NUM_THREADS sets how many); on a loaded machine fewer threads often finish sooner.
// Skipped with a message when no EGL context can be made.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <vector>

#include "engine/core/error.h"
#include "engine/core/queue_executor.h"
#include "engine/render/framing.h"
#include "engine/render/offscreen.h"
#include "engine/render/render.h"
#include "engine/robot/robot_load.h"

namespace {

using namespace vantor;

struct Mx58View {
  Clock clock;
  QueueExecutor executor;
  RobotLoader loader{executor};
  std::unique_ptr<RobotInstance> rb;
  std::unique_ptr<Offscreen> target;
  std::unique_ptr<GlCore> gl;
  std::unique_ptr<Camera> camera;
  std::unique_ptr<Render> render;
  ViewSize size{1440, 900, 1};
  std::vector<uint8_t> pixels;

  bool open(benchmark::State& state) {
    try {
      target = std::make_unique<Offscreen>();
      target->resize(size.width, size.height, 4);
    } catch (const Error& e) {
      state.SkipWithError((std::string("no offscreen GL context: ") + e.what()).c_str());
      return false;
    }
    loader.buildBuiltin(*BUILTIN().byId("mx58_2"), nullptr, [this](std::unique_ptr<RobotInstance> r) { rb = std::move(r); });
    executor.runUntil([this] { return rb != nullptr; }, std::chrono::minutes(1));
    gl = std::make_unique<GlCore>();
    camera = std::make_unique<Camera>(clock);
    frameSphere(*camera, robotBounds(*rb, rb->fk()));
    render = std::make_unique<Render>(*gl, *camera);
    draw();  // uploads the meshes
    glFinish();
    size_t triangles = 0;
    for (const auto& [link, list] : rb->visuals)
      for (const VisualEntry& v : list)
        if (v.mesh) triangles += v.mesh->triangles();
    state.counters["triangles"] = static_cast<double>(triangles);
    state.counters["samples"] = target->samples();
    return true;
  }

  void draw() {
    RenderRobots robots;
    robots.active = rb.get();
    render->draw(size, robots);
  }
};

void Render_frame_mx58(benchmark::State& state) {
  Mx58View v;
  if (!v.open(state)) return;
  for (auto _ : state) {
    v.draw();
    glFinish();
  }
}
BENCHMARK(Render_frame_mx58)->Unit(benchmark::kMillisecond)->UseRealTime();

void Render_frame_mx58_read(benchmark::State& state) {
  Mx58View v;
  if (!v.open(state)) return;
  for (auto _ : state) {
    v.draw();
    v.target->readPixels(v.pixels, 4);
    benchmark::DoNotOptimize(v.pixels.data());
  }
}
BENCHMARK(Render_frame_mx58_read)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
