// One frame of the 3D view on this machine's GL (llvmpipe where there is no GPU): the MX58 with the
// floor grid and its shadow at 1440 × 900 into a single-sampled offscreen framebuffer, as the
// studio's view is; each benchmark runs in both qualities (high: the renderer's own 4× multisampled
// buffer resolved into it; fast: one sample a pixel, FXAA, shadows from the floor texture, the far
// sides of closed meshes left out, and the floor kept as a picture while it stays the same).
//   Render_frame_mx58/*             draw plus glFinish: what the frame costs the GL pipeline
//   Render_frame_mx58_read/*        the same with the read-back of the pixels
//   Render_frame_station/*          the MX58 with 20 scene objects (boxes, cylinders, spheres, cones, a
//                                   pyramid, an extrusion, a wave fixture), a work object and every
//                                   overlay on, standing still
//   Render_frame_station_moving/*   the same with the first joint turning every frame, so the fast
//                                   quality draws its shadow texture afresh each time
//   Render_frame_station_orbiting/* the same with the camera orbiting every frame, so that nothing of
//                                   the floor's kept picture can be reused
//   Render_draw_cpu_station/*       the still station's draw call alone, the GL work finished outside
//   Render_passes_station/*         the station (still, or with the first joint turning) with the GL
//                                   work finished after every pass, each pass's real time a counter:
//                                   where the frame's time goes (the sum exceeds a frame's, as the
//                                   passes no longer overlap)
// The CPU time column is the engine's side: issuing the calls (and llvmpipe's vertex work, done on
// the calling thread). cpu_all_ms is the CPU time of every thread per frame, llvmpipe's rasteriser
// threads included: on a busy machine it shows the work when the real time shows the waiting.
// The figures of the view's goal are taken on two cores:
//   LP_NUM_THREADS=2 taskset -c 0,1 vantor_bench --benchmark_filter=Render_
// Skipped with a message when no EGL context can be made.
#include <benchmark/benchmark.h>

#include <chrono>
#include <map>
#include <string>
#include <ctime>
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

  bool open(benchmark::State& state, RenderQuality quality) {
    try {
      target = std::make_unique<Offscreen>();
      target->resize(size.width, size.height, 0);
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
    render->quality = quality;
    draw();  // uploads the meshes
    glFinish();
    size_t triangles = 0;
    for (const auto& [link, list] : rb->visuals)
      for (const VisualEntry& v : list)
        if (v.mesh) triangles += v.mesh->triangles();
    state.counters["triangles"] = static_cast<double>(triangles);
    state.counters["samples"] = render->sceneBuffer().samples();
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

// The CPU time of every thread of the process, in ms.
double processCpuMs() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

// Frames of the station, the first joint turning by turn radians a frame and the camera orbiting by
// orbit.
void stationFrames(benchmark::State& state, RenderQuality quality, double turn, double orbit = 0) {
  Mx58View v;
  if (!v.open(state, quality)) return;
  Engine e;
  fillStation(e, *v.render);
  v.draw(&e);
  glFinish();
  const int shadowDraws = v.render->floorShadows().textureDraws();
  const double cpu0 = processCpuMs();
  for (auto _ : state) {
    v.rb->q[0] += turn;
    v.camera->az += orbit;
    v.draw(&e);
    glFinish();
  }
  const double frames = static_cast<double>(state.iterations());
  state.counters["cpu_all_ms"] = (processCpuMs() - cpu0) / frames;
  state.counters["shadow_redraws"] = (v.render->floorShadows().textureDraws() - shadowDraws) / frames;
}

void Render_frame_station(benchmark::State& state, RenderQuality quality) { stationFrames(state, quality, 0); }
BENCHMARK_CAPTURE(Render_frame_station, high, RenderQuality::high)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK_CAPTURE(Render_frame_station, fast, RenderQuality::fast)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(5)->ReportAggregatesOnly(true);

void Render_frame_station_moving(benchmark::State& state, RenderQuality quality) { stationFrames(state, quality, 0.002); }
BENCHMARK_CAPTURE(Render_frame_station_moving, high, RenderQuality::high)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK_CAPTURE(Render_frame_station_moving, fast, RenderQuality::fast)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(5)->ReportAggregatesOnly(true);

void Render_frame_station_orbiting(benchmark::State& state, RenderQuality quality) { stationFrames(state, quality, 0, 0.002); }
BENCHMARK_CAPTURE(Render_frame_station_orbiting, high, RenderQuality::high)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK_CAPTURE(Render_frame_station_orbiting, fast, RenderQuality::fast)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(5)->ReportAggregatesOnly(true);

void Render_draw_cpu_station(benchmark::State& state, RenderQuality quality) {
  Mx58View v;
  if (!v.open(state, quality)) return;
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
BENCHMARK_CAPTURE(Render_draw_cpu_station, high, RenderQuality::high)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK_CAPTURE(Render_draw_cpu_station, fast, RenderQuality::fast)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(5)->ReportAggregatesOnly(true);

void Render_passes_station(benchmark::State& state, RenderQuality quality, double turn) {
  Mx58View v;
  if (!v.open(state, quality)) return;
  Engine e;
  fillStation(e, *v.render);
  v.draw(&e);
  glFinish();
  std::map<std::string, double> ms;
  auto last = std::chrono::steady_clock::now();
  v.render->passDone = [&](std::string_view pass) {
    glFinish();
    const auto now = std::chrono::steady_clock::now();
    ms[std::string(pass)] += std::chrono::duration<double, std::milli>(now - last).count();
    last = now;
  };
  for (auto _ : state) {
    v.rb->q[0] += turn;
    last = std::chrono::steady_clock::now();
    v.draw(&e);
  }
  for (const auto& [pass, total] : ms) state.counters[pass + "_ms"] = total / static_cast<double>(state.iterations());
}
BENCHMARK_CAPTURE(Render_passes_station, high, RenderQuality::high, 0)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK_CAPTURE(Render_passes_station, fast, RenderQuality::fast, 0)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK_CAPTURE(Render_passes_station, fast_moving, RenderQuality::fast, 0.002)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(5)->ReportAggregatesOnly(true);

void Render_frame_mx58(benchmark::State& state, RenderQuality quality) {
  Mx58View v;
  if (!v.open(state, quality)) return;
  for (auto _ : state) {
    v.draw();
    glFinish();
  }
}
BENCHMARK_CAPTURE(Render_frame_mx58, high, RenderQuality::high)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(Render_frame_mx58, fast, RenderQuality::fast)->Unit(benchmark::kMillisecond)->UseRealTime();

void Render_frame_mx58_read(benchmark::State& state, RenderQuality quality) {
  Mx58View v;
  if (!v.open(state, quality)) return;
  for (auto _ : state) {
    v.draw();
    v.target->readPixels(v.pixels, 4);
    benchmark::DoNotOptimize(v.pixels.data());
  }
}
BENCHMARK_CAPTURE(Render_frame_mx58_read, high, RenderQuality::high)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(Render_frame_mx58_read, fast, RenderQuality::fast)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
