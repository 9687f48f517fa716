// The fleet's contact check for a station of four MX58s in a row (needs the built-in meshes):
// every robot's world spheres at its joints, each pair's bounding-sphere rejection and link tests,
// and, for a moving executor, its spheres against the fixed obstacles.
//   Fleet_check/1000/0   1 m apart: the robots' bounds overlap, the links stay clear
//   Fleet_check/350/0    0.35 m apart: neighbours touch (steady contacts, no stop while idle)
//   Fleet_check/1000/20  1 m apart, one executor moving among 20 fixed boxes
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <numbers>

#include "bench/bench_robots.h"
#include "engine/app/engine.h"
#include "engine/core/queue_executor.h"
#include "engine/motion/planner.h"
#include "engine/robot/robot_load.h"

namespace {

using namespace vantor;

void Fleet_check(benchmark::State& state) {
  const double spacing = double(state.range(0)) / 1000;
  const int obstacles = static_cast<int>(state.range(1));
  Engine e;
  for (int i = 0; i < 4; ++i) {
    std::unique_ptr<RobotInstance> rb = bench::loadMx58();
    if (!rb) {
      state.SkipWithError("MX58 meshes absent");
      return;
    }
    rb->placement = Pose{{spacing * i, 0, 0}, {0, 0, std::numbers::pi}};
    rb->applyPlacement();
    rb->q = rb->home;
    e.app.addRobot(std::move(rb), i == 0);
  }
  for (int k = 0; k < obstacles; ++k) {
    AddOptions o;
    o.xyz = V3{spacing + 0.1 * (k % 5) - 0.2, 0.8 + 0.1 * (k / 5), 0.1};
    o.fixed = true;
    e.sceneObjs.add("box", o);
  }
  if (obstacles > 0) {
    LibraryEntry& en = e.library.entries[1];
    std::vector<double> q = en.rb->home;
    q[0] += 3;
    SegOptions slow;
    slow.speed = 0.01;
    moveJ(e.fleet.exec(en), q, slow);
  }
  e.fleet.check();  // grows the buffers
  for (auto _ : state) {
    e.fleet.check();
    benchmark::DoNotOptimize(e.fleet.hits.data());
  }
  state.counters["hits"] = double(e.fleet.hits.size());
}
BENCHMARK(Fleet_check)->Args({1000, 0})->Args({350, 0})->Args({1000, 20})->Unit(benchmark::kMicrosecond);

}  // namespace
