// The edit history on a large cell: four robots, 200 scene objects and 500 targets. A snapshot is
// taken a moment after every edit settles, so it must stay well inside one frame; an undo rebuilds
// the scene and the programs from one.
#include <benchmark/benchmark.h>

#include <sstream>

#include "engine/app/engine.h"
#include "engine/core/queue_executor.h"

namespace {

using namespace vantor;

struct Cell {
  Cell() {
    const BuiltinDef& def = *BUILTIN().begin();
    const CatalogEntry builtin{"builtin:" + def.id, def.name, "builtin", &def, nullptr, {}, {}};
    finish([&](StationDone d) { e.station.newStation("Bench cell", builtin, d); });
    for (int i = 0; i < 3; ++i) finish([&](StationDone d) { e.station.addRobot(builtin, d); });
    for (int i = 0; i < 200; ++i)
      e.sceneObjs.add(i % 3 ? "box" : "cylinder", AddOptions{.xyz = V3{0.01 * i, 0.3, 0.02}});
    // 500 targets spread over the four programs, the active one in the editor.
    for (int i = 0; i < 125; ++i) e.program.teach(*e.ctl.rb, "P" + std::to_string(i));
    for (LibraryEntry& en : e.library.entries) {
      if (e.library.currentKey == en.key || !en.rb) continue;
      Targets targets = e.program.targets;
      en.prog = nlohmann::json{{"text", "movej P1\n"}, {"targets", targetsJson(targets)}, {"loop", false}};
    }
    e.undo.check(true);
  }

  void finish(const std::function<void(StationDone)>& start) {
    bool over = false;
    start([&](std::optional<std::string>) { over = true; });
    executor.runUntil([&] { return over; }, std::chrono::minutes(2));
  }

  std::ostringstream sink;
  StreamConsole console{sink};
  QueueExecutor executor;
  Engine e{EngineSeams{&console, nullptr, &executor}};
};

void BM_UndoSnapshot(benchmark::State& state) {
  Cell c;
  if (c.e.library.entries.size() != 4) return state.SkipWithError("the cell was not made");
  size_t bytes = 0;
  for (auto _ : state) {
    UndoSnapshot s = c.e.undo.snapshot();
    bytes = s.s.size();
    benchmark::DoNotOptimize(s);
  }
  state.counters["KB"] = double(bytes) / 1e3;
}
BENCHMARK(BM_UndoSnapshot)->Unit(benchmark::kMillisecond);

// One undo of a moved object, then its redo: each applies a whole snapshot.
void BM_UndoStep(benchmark::State& state) {
  Cell c;
  if (c.e.library.entries.size() != 4) return state.SkipWithError("the cell was not made");
  SceneObject& o = *c.e.sceneObjs.list.front();
  c.e.sceneObjs.place(o, o.xyz + V3{0.1, 0, 0}, o.rpy);
  c.e.undo.check(true);
  if (c.e.undo.past.size() != 1) return state.SkipWithError("the move made no step");
  bool back = true;
  for (auto _ : state) {
    back ? c.e.undo.undo() : c.e.undo.redo();
    back = !back;
  }
}
BENCHMARK(BM_UndoStep)->Unit(benchmark::kMillisecond);

}  // namespace
