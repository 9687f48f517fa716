// The path planner's per-frame and per-move costs on the built-in six-axis arm: one chain step on a
// Cartesian piece (one warm-started IK) and the making of a fly-by corner, in space, in joint space
// and for a turn back that tries every size before it stops. Then the cycle times of fly-by programs
// against the same programs with every zone fine, as counters (simulated seconds at the default
// override and frame time). Run with --benchmark_repetitions to read the median.
#include <benchmark/benchmark.h>

#include <cmath>
#include <map>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "bench/bench_robots.h"
#include "engine/app/engine.h"
#include "engine/motion/planner.h"
#include "engine/program/execution.h"
#include "engine/program/target.h"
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
  const int kind = static_cast<int>(state.range(0));
  SegOptions z;
  z.v = 0.25;
  z.zone = 0.01;
  M4 TA = moved(b.home, {0.08, 0, 0});
  SegPtr A;
  if (kind == 1) {
    IkResult r = b.rb->kin->ik(TA, b.rb->home, b.rb->toolMat());
    A = segJ(b.e.ctl, here(b.e.ctl), r.q, z);
  } else {
    A = segL(b.e.ctl, here(b.e.ctl), TA, z);
  }
  SegPtr B = segL(b.e.ctl, {A->q1, A->M1}, kind == 2 ? b.home : moved(TA, {0, 0, 0.08}), z);
  if (!A || !B || (kind != 2) != makeCorner(A, B, z.zone).has_value()) {
    state.SkipWithError("unexpected corner");
    return;
  }
  for (auto _ : state) benchmark::DoNotOptimize(makeCorner(A, B, z.zone));
  const char* labels[] = {"in space (movel → movel)", "joint space (movej → movel)", "turn back (movel → movel back)"};
  state.SetLabel(labels[kind]);
}
BENCHMARK(BM_MakeCorner)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

// Fly-by programs on the built-in arm, tool down, from A = (0.45, 0.2, 0.15) m: a joint move to A,
// then lines through B = (0.45, 0, 0.15) and on 0.2 m turned by the angle given (180°: back to A);
// twenty lines of 10 mm; a line at 1000 mm/s into one at 100 mm/s.
struct FlyByCase {
  const char* name;
  double turn;       // degrees at B; below 0: the twenty short lines
  double v1, v2;     // mm/s into and out of B
  const char* zone;  // at B (every point of the short lines)
};
const FlyByCase kFlyBy[] = {
    {"reversal, z1", 180, 200, 200, "z1"},        {"reversal, z10", 180, 200, 200, "z10"},
    {"reversal, z100", 180, 200, 200, "z100"},    {"160°, z50", 160, 200, 200, "z50"},
    {"170°, z50", 170, 200, 200, "z50"},          {"178°, z50", 178, 200, 200, "z50"},
    {"179°, z50", 179, 200, 200, "z50"},          {"179.5°, z50", 179.5, 200, 200, "z50"},
    {"150°, z100, 1000 mm/s", 150, 1000, 1000, "z100"}, {"90°, z100, 1000 mm/s", 90, 1000, 1000, "z100"},
    {"20 × 10 mm, z1, 1000 mm/s", -1, 1000, 1000, "z1"}, {"20 × 10 mm, z5, 1000 mm/s", -1, 1000, 1000, "z5"},
    {"20 × 10 mm, z50, 1000 mm/s", -1, 1000, 1000, "z50"}, {"90°, 1000 to 100 mm/s, z50", 90, 1000, 100, "z50"},
};

nlohmann::ordered_json poseTarget(const std::string& name, double x, double y, double z) {
  return {{"name", name},
          {"q", nlohmann::ordered_json::object()},
          {"wobj", "wobj0"},
          {"pose", {{"xyz", {x, y, z}}, {"rpy", {std::numbers::pi, 0, 0}}}}};
}

// The program's text and targets, with the case's zones or every zone fine.
std::pair<std::string, Targets> flyByProgram(const FlyByCase& c, bool zones) {
  const std::string zone = zones ? c.zone : "fine";
  nlohmann::ordered_json targets = nlohmann::ordered_json::array({poseTarget("A", 0.45, 0.2, 0.15)});
  std::string text = "movej A speed=500 fine\n";
  if (c.turn < 0) {
    for (int k = 1; k <= 20; ++k) {
      targets.push_back(poseTarget("P" + std::to_string(k), 0.45, 0.2 - 0.01 * k, 0.15));
      text += "movel P" + std::to_string(k) + " speed=1000 " + (k < 20 ? zone : "fine") + "\n";
    }
  } else {
    const double a = c.turn * std::numbers::pi / 180;
    targets.push_back(poseTarget("B", 0.45, 0.0, 0.15));
    targets.push_back(poseTarget("C", 0.45 - 0.2 * std::sin(a), -0.2 * std::cos(a), 0.15));
    text += "movel B speed=" + std::to_string(static_cast<int>(c.v1)) + " " + zone + "\n";
    text += "movel C speed=" + std::to_string(static_cast<int>(c.v2)) + " fine\n";
  }
  return {text, targetsFromJson(targets)};
}

// Simulated seconds until the program has finished, stepped as the main loop does at the default
// override; the cap when it has not.
double cycleTime(Engine& e, RobotInstance& rb, const FlyByCase& c, bool zones) {
  constexpr double dt = 0.0166, cap = 120;
  rb.q = rb.home;
  e.ctl.attach(&rb);
  e.ctl.override = 0.5;
  auto [text, targets] = flyByProgram(c, zones);
  e.program.targets = std::move(targets);
  e.program.text = text;
  e.exec.run(false);
  double t = 0;
  while (e.exec.state == RunState::running && t < cap) {
    e.exec.update(dt);
    e.ctl.update(dt);
    t += dt;
  }
  e.exec.stopProg();
  return t;
}

void BM_FlyByCycle(benchmark::State& state) {
  Bench b;
  b.rb->kin->seedRandom(1);
  const FlyByCase& c = kFlyBy[state.range(0)];
  double zones = 0, fine = 0;
  for (auto _ : state) {
    zones = cycleTime(b.e, *b.rb, c, true);
    fine = cycleTime(b.e, *b.rb, c, false);
  }
  state.counters["zones_s"] = zones;
  state.counters["fine_s"] = fine;
  state.SetLabel(c.name);
}
BENCHMARK(BM_FlyByCycle)->DenseRange(0, std::size(kFlyBy) - 1)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace vantor
