// The signal recorder's per-frame cost on the MX58 with a full recording (the oldest sample's slot
// is reused), and the CSV export of a full recording.
#include <benchmark/benchmark.h>

#include "bench/bench_robots.h"
#include "engine/app/engine.h"
#include "engine/motion/rec_signals.h"

namespace vantor {
namespace {

struct FullRecording {
  Engine e;
  std::unique_ptr<RobotInstance> rb = bench::loadMx58();
  double t = 0;
  FullRecording() {
    e.ctl.attach(rb.get());
    e.rec.toggle();
    for (std::size_t k = 0; k < Rec::MAX; ++k) e.rec.push(t += 1 / 60.0);
  }
};

void BM_RecPushFull(benchmark::State& state) {
  FullRecording r;
  for (auto _ : state) {
    r.rb->q[0] = std::fmod(r.t, 1.0);
    r.e.rec.push(r.t += 1 / 60.0);
  }
  benchmark::DoNotOptimize(r.e.rec.newest().tcp);
}
BENCHMARK(BM_RecPushFull);

void BM_RecCsvFull(benchmark::State& state) {
  FullRecording r;
  for (auto _ : state) benchmark::DoNotOptimize(recCsv(r.e.rec));
}
BENCHMARK(BM_RecCsvFull)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace vantor
