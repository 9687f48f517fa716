// The application end to end: boot until the built-in robot is active and the loop runs (a fresh
// engine each time, so the mesh cache is cold), and one display frame with that robot active.
#include <benchmark/benchmark.h>

#include <sstream>

#include "engine/app/engine.h"
#include "engine/core/queue_executor.h"

namespace {

using namespace vantor;

// The log's copies to the developer console would swamp the benchmark's output.
struct Quiet {
  std::ostringstream sink;
  StreamConsole console{sink};
};

void BM_BootToBuiltinReady(benchmark::State& state) {
  for (auto _ : state) {
    Quiet quiet;
    QueueExecutor executor;
    Engine e({&quiet.console, nullptr, &executor, nullptr});
    e.app.boot();
    executor.runUntil([&] { return e.app.running(); });
    if (!e.app.running() || !e.library.active()->missing.empty()) state.SkipWithError("built-in robot not ready");
    benchmark::DoNotOptimize(e.library.active());
  }
}
BENCHMARK(BM_BootToBuiltinReady)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_FrameWithBuiltinActive(benchmark::State& state) {
  Quiet quiet;
  QueueExecutor executor;
  Engine e({&quiet.console, nullptr, &executor, nullptr});
  e.app.boot();
  executor.runUntil([&] { return e.app.running(); });
  double now = 0;
  for (auto _ : state) e.app.frame(now += 1000.0 / 60);
}
BENCHMARK(BM_FrameWithBuiltinActive)->Unit(benchmark::kMicrosecond);

}  // namespace
