// The station tree of a large cell: 4 robots, 200 components, 500 targets and 20 paths. Building
// every row of a tab from scratch, and refreshing it after one taught target (the rows that did
// not change are kept).
#include <benchmark/benchmark.h>

#include <memory>

#include "engine/app/engine.h"
#include "engine/core/queue_executor.h"
#include "engine/robot/builtin.h"
#include "engine/robot/robot_load.h"

namespace {

using namespace vantor;

std::unique_ptr<RobotInstance> builtin() {
  QueueExecutor executor;
  RobotLoader loader(executor);
  std::unique_ptr<RobotInstance> out;
  loader.buildBuiltin(*BUILTIN().byId("mx58_2"), nullptr, [&](std::unique_ptr<RobotInstance> r) { out = std::move(r); });
  executor.runUntil([&] { return out != nullptr; });
  return out;
}

struct BigCell {
  Engine e;
  BigCell() {
    for (int i = 0; i < 4; ++i) e.app.addRobot(builtin(), i == 0);
    for (int i = 0; i < 200; ++i) e.sceneObjs.add(i % 2 ? "box" : "cylinder");
    RobotInstance& rb = *e.library.active();
    for (int i = 0; i < 500; ++i) e.program.teach(rb, "T" + std::to_string(i));
    for (int p = 0; p < 20; ++p) {
      const std::string name = "Path_" + std::to_string(10 * (p + 1));
      e.paths.create(name);
      std::vector<std::string> moves;
      for (int k = 0; k < 25; ++k) moves.push_back("T" + std::to_string(p * 25 + k));
      e.paths.addMoves(moves, PathDest::inPath(name));
    }
  }
};

BigCell& cell() {
  static BigCell c;
  return c;
}

void BM_BrowserBuild(benchmark::State& state) {
  Browser& b = cell().e.browser;
  b.setTab(state.range(0) ? Browser::pathsTab : Browser::layoutTab);
  for (auto _ : state) {
    b.setTab(Browser::layoutTab == b.tab ? Browser::pathsTab : Browser::layoutTab);
    b.setTab(state.range(0) ? Browser::pathsTab : Browser::layoutTab);  // drops every row
    benchmark::DoNotOptimize(b.rows().size());
  }
  state.counters["rows"] = static_cast<double>(b.all().size());
}
BENCHMARK(BM_BrowserBuild)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_BrowserRefreshAfterTeach(benchmark::State& state) {
  Engine& e = cell().e;
  Browser& b = e.browser;
  b.setTab(Browser::pathsTab);
  b.rows();
  RobotInstance& rb = *e.library.active();
  for (auto _ : state) {
    e.program.teach(rb, "T7");  // taught again where it is: its row is rebuilt
    benchmark::DoNotOptimize(b.rows().size());
  }
  state.counters["rebuilt"] = static_cast<double>(b.lastRebuilt());
}
BENCHMARK(BM_BrowserRefreshAfterTeach)->Unit(benchmark::kMillisecond);

}  // namespace
