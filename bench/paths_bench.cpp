// Configurations and paths on the built-in MX58 with its collision spheres: every configuration of a
// pose (find, as the Configurations panel opens), Auto configuration of a 50-target path of linear
// moves, and AutoPath along a 200-segment curve.
#include <benchmark/benchmark.h>

#include <cmath>
#include <sstream>

#include "bench/bench_robots.h"
#include "engine/app/engine.h"
#include "engine/core/dev_console.h"
#include "engine/core/pose.h"

namespace {

using namespace vantor;

// Declaration order matters: the console is built on quiet and the engine receives the console's
// address, so each must exist before the next.
struct Cell {
  std::ostringstream quiet;
  StreamConsole console{quiet};
  Engine e{EngineSeams{&console, nullptr, nullptr, nullptr}};
  std::unique_ptr<RobotInstance> rb = bench::loadMx58();
  bool ok() const { return rb != nullptr; }
  // Without a robot the constructor stops before attaching. Callers must therefore test ok()
  // before home(), which dereferences rb.
  Cell() {
    if (!rb) return;
    rb->q = rb->home;
    e.ctl.attach(rb.get());
  }
  M4 home() const { return rb->tcp(rb->home); }
};

void BM_ConfigsFind(benchmark::State& state) {
  Cell c;
  if (!c.ok()) return state.SkipWithError("the MX58's meshes are missing");
  // The home TCP with its orientation kept, shifted by 5, -10 and 5 cm.
  const M4 T = withTranslation(c.home(), V3::add(M4::getTranslation(c.home()), V3{0.05, -0.1, 0.05}));
  size_t found = 0;
  for (auto _ : state) {
    std::vector<Config> list = c.e.configs.find(*c.rb, T, std::span<const double>(c.rb->home));
    found = list.size();
    benchmark::DoNotOptimize(list.data());
  }
  state.counters["configurations"] = static_cast<double>(found);
}
BENCHMARK(BM_ConfigsFind)->Unit(benchmark::kMillisecond);

void BM_AutoConfig50(benchmark::State& state) {
  Cell c;
  if (!c.ok()) return state.SkipWithError("the MX58's meshes are missing");
  // 50 targets on a circle of 6 cm around the home TCP, climbing 4 cm: one joint move, 49 linear.
  const M4 H = c.home();
  std::string text;
  for (int i = 0; i < 50; ++i) {
    Target t;
    t.name = "T" + std::to_string(i + 1);
    const double a = 2 * std::numbers::pi * i / 50;
    // Subtracting 0.06 from x makes the circle start at the home TCP: i = 0 gives no offset, i =
    // 25 gives about (-0.12, 0, 0.02) m.
    t.pose = matToPose(withTranslation(H, V3::add(M4::getTranslation(H), V3{0.06 * std::cos(a) - 0.06, 0.06 * std::sin(a), 0.0008 * i})));
    c.e.program.targets.push_back(t);
    text += (i ? "movel " : "movej ") + t.name + "\n";
  }
  c.e.program.text = text;
  bool ok = false;
  // ok keeps the last call's result only, and is checked once the loop has ended.
  for (auto _ : state) ok = c.e.configs.autoConfigure("", "linear", {true, true}).ok;
  if (!ok) state.SkipWithError("the path could not be configured");
}
BENCHMARK(BM_AutoConfig50)->Unit(benchmark::kMillisecond);

void BM_AutoPath200(benchmark::State& state) {
  Cell c;
  if (!c.ok()) return state.SkipWithError("the MX58's meshes are missing");
  SceneObject record = newSceneObject("curve", c.e.sceneObjs.takeId());
  Curve curve;
  curve.kind = "polyline";
  // 201 points bound 200 segments. x runs from -0.08 to 0.08 m, while y swings 3 cm either way
  // through a little over three waves, as the sine's argument reaches 20.
  for (int i = 0; i <= 200; ++i) curve.pts.push_back({-0.08 + 0.16 * i / 200, 0.03 * std::sin(i * 0.1)});
  record.curve = curve;
  // Places the curve's origin 5 cm from the home TCP along both negative y and negative z.
  record.xyz = V3::add(M4::getTranslation(c.home()), V3{0, -0.05, -0.05});
  // record is moved from here, so the benchmark goes on with o, the object that add returns.
  const SceneObject& o = c.e.sceneObjs.add(std::move(record));
  AutoPathOptions opt;
  opt.n = 200;
  int targets = 0;
  for (auto _ : state) targets = c.e.paths.autoPath(o, opt).count;
  state.counters["targets"] = targets;
}
BENCHMARK(BM_AutoPath200)->Unit(benchmark::kMillisecond);

}  // namespace
