// The path planner's per-frame and per-move costs on the built-in six-axis arm: one chain step on a
// Cartesian piece (one warm-started IK) and the making of a fly-by corner, in space and in joint
// space. Run with --benchmark_repetitions to read the median.
#include <benchmark/benchmark.h>

#include <map>
#include <memory>

#include "bench/bench_robots.h"
#include "engine/app/engine.h"
#include "engine/motion/planner.h"
#include "engine/robot/builtin.h"
#include "engine/robot/robot_instance.h"

namespace vantor {
namespace {

// The MX58 from its definition, without meshes: kinematics, tool and home are all a step needs.
M4 moved(const M4& T, const V3& d) { return M4::translate(d) * T; }

struct Bench {
  Bench() : rb(bench::mx58Model()) {
    rb->q = rb->home;
    e.ctl.attach(rb.get());
    e.ctl.override = 1;
    home = rb->tcp(rb->home);
  }
  Engine e;
  std::unique_ptr<RobotInstance> rb;
  M4 home;
};

// A line at the TCP speed given in mm/s by the argument, long enough that every timed step is a
// Cartesian step on its way (10 mm/s: 0.17 mm per frame; 250 mm/s: 4 mm per frame at full speed).
void BM_ChainStepCartesian(benchmark::State& state) {
  Bench b;
  SegOptions opt;
  opt.v = static_cast<double>(state.range(0)) / 1000;
  const double length = opt.v > 0.1 ? 0.1 : 0.06;
  const int warm = opt.v > 0.1 ? 10 : 50, run = opt.v > 0.1 ? 25 : 200;
  auto start = [&] {
    b.rb->q = b.rb->home;
    b.e.ctl.holdHere();
    moveL(b.e.ctl, moved(b.home, {length, 0, 0}), opt);
    for (int k = 0; k < warm; ++k) b.e.ctl.motion->update(0.0166);
  };
  start();
  int steps = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(b.e.ctl.motion->update(0.0166));
    if (++steps == run) {
      state.PauseTiming();
      start();
      steps = 0;
      state.ResumeTiming();
    }
  }
}
BENCHMARK(BM_ChainStepCartesian)->Arg(10)->Arg(250)->Unit(benchmark::kMicrosecond);

void BM_MakeCorner(benchmark::State& state) {
  Bench b;
  const bool jointSpace = state.range(0) == 1;
  SegOptions z;
  z.v = 0.25;
  z.zone = 0.01;
  M4 TA = moved(b.home, {0.08, 0, 0});
  SegPtr A;
  if (jointSpace) {
    IkResult r = b.rb->kin->ik(TA, b.rb->home, b.rb->toolMat());
    A = segJ(b.e.ctl, here(b.e.ctl), r.q, z);
  } else {
    A = segL(b.e.ctl, here(b.e.ctl), TA, z);
  }
  SegPtr B = segL(b.e.ctl, {A->q1, A->M1}, moved(TA, {0, 0, 0.08}), z);
  if (!A || !B || !makeCorner(A, B, z.zone)) {
    state.SkipWithError("no corner");
    return;
  }
  for (auto _ : state) benchmark::DoNotOptimize(makeCorner(A, B, z.zone));
  state.SetLabel(jointSpace ? "joint space (movej → movel)" : "in space (movel → movel)");
}
BENCHMARK(BM_MakeCorner)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace vantor
