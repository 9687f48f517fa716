// The controller in effort mode: one 50 ms display frame, i.e. 40 sub-steps each of segments, two
// or three RNEA passes, the mass matrix and its inverse, for a 6-DOF arm following a moving reference.
//   Ctl_effortFrame/MX58   the built-in arm with its estimated inertia (needs its meshes)
//   Ctl_effortFrame/UR5e   the UR5e made from ur_description's published parameters (fixtures)
// Counter rtf: simulated seconds per wall-clock second (real-time factor).
#include <benchmark/benchmark.h>

#include <cmath>
#include <filesystem>
#include <memory>

#include "bench/bench_robots.h"
#include "engine/app/engine.h"
#include "engine/core/queue_executor.h"
#include "engine/description/urdf.h"
#include "engine/robot/robot_load.h"
#include "tests/support/ur5e_dyn_urdf.h"

namespace {

using namespace vantor;

std::unique_ptr<RobotInstance> ur5e() {
  auto text = test::ur5eDynUrdf(std::filesystem::path(VANTOR_FIXTURES_DIR) / "robots" / "ur_description");
  if (!text) return nullptr;
  RobotConfig cfg;
  cfg.base = "base_link";
  cfg.tip = "tool0";
  return std::make_unique<RobotInstance>(std::make_shared<RobotModel>(URDF::parse(*text)), cfg);
}

void effortFrame(benchmark::State& state, std::unique_ptr<RobotInstance> (*make)()) {
  auto rb = make();
  if (!rb) {
    state.SkipWithError("robot not available");
    return;
  }
  Engine e;
  // The frame measured is the controller's: the safety monitor has a benchmark of its own, and the
  // moving reference would otherwise end in a protective stop (over-speed, the floor).
  e.ctl.safety = {};
  e.ctl.controller = CtlMode::effort;
  e.ctl.attach(rb.get());
  const std::vector<double> home = e.ctl.ref.q;
  const std::vector<int>& group = rb->groupDofs();
  constexpr double dt = 0.05;
  double t = 0;
  for (auto _ : state) {
    t += dt;
    for (size_t k = 0; k < group.size(); ++k) {
      int d = group[k];
      e.ctl.ref.q[d] = home[d] + 0.3 * std::sin(t + k);
      e.ctl.ref.qd[d] = 0.3 * std::cos(t + k);
    }
    e.ctl.update(dt);
    benchmark::DoNotOptimize(rb->q.data());
  }
  state.counters["dof"] = static_cast<double>(rb->dyn->size());
  state.counters["rtf"] = benchmark::Counter(dt * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
  if (e.ctl.state != CtlState::idle) state.SkipWithError("the controller stopped");
}

BENCHMARK_CAPTURE(effortFrame, MX58, &bench::loadMx58)->Name("Ctl_effortFrame/MX58")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(effortFrame, UR5e, &ur5e)->Name("Ctl_effortFrame/UR5e")->Unit(benchmark::kMicrosecond);

}  // namespace
