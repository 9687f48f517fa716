// One frame of the 3D view on this machine's GL (llvmpipe where there is no GPU): the MX58 with the
// floor grid and its shadow at 1440 × 900 into a 4× multisampled offscreen framebuffer.
//   Render_frame_mx58        draw plus glFinish: what the frame costs the GL pipeline
//   Render_frame_mx58_read   the same with the multisample resolve and the read-back of the pixels
//   Render_frame_station     the MX58 with 20 scene objects (boxes, cylinders, spheres, cones, a
//                            pyramid, an extrusion, a wave fixture), a work object and every overlay on
//   Render_draw_cpu_station  the same frame's draw call alone, the GL work finished outside the timing
// The CPU time column is the engine's side: issuing the calls. llvmpipe rasterises on a thread per
// core (LP_NUM_THREADS sets how many); on a loaded machine fewer threads often finish sooner.
// Skipped with a message when no EGL context can be made.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <vector>

#include "engine/app/engine.h"
#include "engine/core/error.h"
#include "engine/core/queue_executor.h"
#include "engine/render/framing.h"
#include "engine/render/offscreen.h"
#include "engine/render/render.h"
#include "engine/robot/robot_load.h"
#include "engine/scene/extrude.h"
#include "engine/scene/scene_objects.h"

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

  void draw(const Engine* e = nullptr) {
    RenderRobots robots;
    robots.active = rb.get();
    render->draw(size, robots, e);
  }
};

// 20 scene objects round the robot, a work object, and every display flag on.
void fillStation(Engine& e, Render& render) {
  const char* types[] = {"box", "cylinder", "box", "sphere", "cone"};
  for (int i = 0; i < 20; ++i) {
    AddOptions o;
    const double a = i * 0.314, r = 0.55 + 0.15 * (i % 3);
    o.xyz = V3{r * std::cos(a), r * std::sin(a), 0.03};
    o.rpy = V3{0, 0, a};
    std::string type = i == 7 ? "pyramid" : i == 17 ? "wave" : types[i % 5];
    if (i == 13) {
      SceneObject x = newSceneObject("extrude", 0);
      x.prof = {{0, 0}, {0.08, 0}, {0.08, 0.03}, {0.03, 0.03}, {0.03, 0.08}, {0, 0.08}};
      x.h = 0.04;
      x.xyz = *o.xyz;
      e.sceneObjs.add(std::move(x));
      continue;
    }
    e.sceneObjs.add(type, o);
  }
  e.frames.user.push_back({.name = "wobj1", .xyz = {0.45, 0.1, 0.05}});
  for (const ShowFlag& f : SHOW_FLAGS) render.show.*(f.field) = true;
}

void Render_frame_station(benchmark::State& state) {
  Mx58View v;
  if (!v.open(state)) return;
  Engine e;
  fillStation(e, *v.render);
  v.draw(&e);
  glFinish();
  for (auto _ : state) {
    v.draw(&e);
    glFinish();
  }
}
BENCHMARK(Render_frame_station)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(5)->ReportAggregatesOnly(true);

void Render_draw_cpu_station(benchmark::State& state) {
  Mx58View v;
  if (!v.open(state)) return;
  Engine e;
  fillStation(e, *v.render);
  v.draw(&e);
  glFinish();
  for (auto _ : state) {
    v.draw(&e);
    state.PauseTiming();
    glFinish();
    state.ResumeTiming();
  }
}
BENCHMARK(Render_draw_cpu_station)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(5)->ReportAggregatesOnly(true);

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
