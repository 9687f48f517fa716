// The safety monitor's per-frame check of the built-in MX58 (about 1 700 spheres on 14 links) with
// every check on: the floor plane, the workspace box, the tool point with a fitted pointer, self
// collision, 50 scene objects, speed (effort mode) and torque.
//   Safety_check/MX58/ring    the objects stand in a ring within the arm's reach, none touched
//   Safety_check/MX58/close   the same ring drawn in to 2 cm from the arm's spheres, so that
//                             whole-set rejection rarely helps
#include <benchmark/benchmark.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <numbers>

#include "bench/bench_robots.h"
#include "engine/app/engine.h"
#include "engine/core/queue_executor.h"
#include "engine/robot/robot_load.h"

namespace {

using namespace vantor;

void check(benchmark::State& state, double radius) {
  auto rb = bench::loadMx58();
  if (!rb) {
    state.SkipWithError("robot not available");
    return;
  }
  Engine e;
  e.ctl.controller = CtlMode::effort;
  e.ctl.stopOnTorque = true;
  e.ctl.attach(rb.get());
  e.safety.box.on = true;
  e.safety.tool.fitted = [](const RobotInstance&) { return true; };
  // Fifty 4 cm parts and obstacles on a ring about the base, in five layers from the floor up.
  for (int i = 0; i < 50; ++i) {
    double a = 2 * std::numbers::pi * (i % 10) / 10.0;
    AddOptions o;
    o.xyz = V3{radius * std::cos(a), radius * std::sin(a), 0.05 + 0.08 * (i / 10)};
    o.fixed = i % 2 == 0;
    e.sceneObjs.add("box", o);
  }
  e.safety.check();
  if (!e.safety.hits.empty()) {
    state.SkipWithError(("the arm touches something: " + e.safety.hits.front()).c_str());
    return;
  }
  for (auto _ : state) {
    e.safety.check();
    benchmark::DoNotOptimize(e.safety.hits.data());
  }
  size_t spheres = 0;
  for (const LinkSpheres& l : e.safety.worldSpheres.links) spheres += l.set.spheres().size();
  state.counters["spheres"] = static_cast<double>(spheres);
  state.counters["links"] = static_cast<double>(e.safety.links.size());
}

BENCHMARK_CAPTURE(check, ring, 0.55)->Name("Safety_check/MX58/ring")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(check, close, 0.36)->Name("Safety_check/MX58/close")->Unit(benchmark::kMicrosecond);

}  // namespace
