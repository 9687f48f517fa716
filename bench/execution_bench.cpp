// Program execution on the built-in six-axis arm: one frame step of a running program (the program's
// part only, the controller's step untimed) and the path preview of a 400-move program.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <memory>

#include "bench/bench_robots.h"
#include "engine/app/engine.h"
#include "engine/program/execution.h"
#include "engine/robot/builtin.h"
#include "engine/robot/robot_instance.h"

namespace vantor {
namespace {

constexpr double kDt = 1.0 / 60;

struct Bench {
  Bench() : rb(bench::mx58Model()) {
    rb->q = rb->home;
    e.ctl.attach(rb.get());
    e.ctl.override = 1;
    const M4 home = rb->tcp(rb->home);
    for (auto [name, d] : {std::pair{"A", V3{0.1, 0.1, 0}}, std::pair{"B", V3{0.1, -0.1, 0}}}) {
      Target t;
      t.name = name;
      t.pose = matToPose(M4::translate(d) * home);
      for (int k : rb->groupDofs()) t.q.set(rb->kin->dofs[k].name, rb->home[k]);
      e.program.targets.push_back(t);
    }
  }
  Engine e;
  std::unique_ptr<RobotInstance> rb;
};

// A looping fly-by program with a calculation loop between its moves, so that frames include
// issuing a move and reading ahead through the loop to the next one.
void BM_ExecFrame(benchmark::State& state) {
  Bench b;
  b.e.program.loop = true;
  b.e.program.text = "movel A z10\nfor i = 1 to 20\nx = x + i\nendfor\nset_do 1 x > 100\nmovel B z10\nn = n + 1";
  b.e.exec.run();
  // The frames that issue a move and read ahead cost the most; their worst is reported too.
  double worst = 0;
  int slow = 0;
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    b.e.exec.update(kDt);
    const auto t1 = std::chrono::steady_clock::now();
    state.PauseTiming();
    const double us = std::chrono::duration<double, std::micro>(t1 - t0).count();
    worst = std::max(worst, us);
    slow += us > 50;
    b.e.ctl.update(kDt);
    state.ResumeTiming();
  }
  if (b.e.exec.state != RunState::running) state.SkipWithError("the program stopped");
  state.counters["worstUs"] = worst;
  state.counters["over50us"] = slow;
}
BENCHMARK(BM_ExecFrame)->Unit(benchmark::kMicrosecond);

void BM_PreviewPath400(benchmark::State& state) {
  Bench b;
  b.e.program.text = "for i = 1 to 200\nmovel A z10\nmovel B z10\nendfor";
  size_t points = 0;
  for (auto _ : state) {
    std::optional<PathPreview> p = b.e.exec.previewPath();
    points = p ? p->points.size() : 0;
    benchmark::DoNotOptimize(p);
  }
  state.counters["points"] = static_cast<double>(points);
}
BENCHMARK(BM_PreviewPath400)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace vantor
