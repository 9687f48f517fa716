// Inputs built to make costs grow: a robot of thousands of joints in one chain made the active
// robot (what `vantor-cli inspect` does before it writes its answer), and xacro expressions of
// megabytes. Each time should grow in proportion to the input (the complexity fits say how).
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <sstream>
#include <string>

#include "engine/app/engine.h"
#include "engine/core/error.h"
#include "engine/core/queue_executor.h"
#include "engine/description/xacro.h"

namespace {

using namespace vantor;

std::string chainUrdf(int joints) {
  std::string text = "<robot name=\"chain\"><link name=\"l0\"/>";
  for (int i = 1; i <= joints; ++i) {
    const std::string n = std::to_string(i), parent = std::to_string(i - 1);
    text += "<link name=\"l" + n + "\"/><joint name=\"j" + n + "\" type=\"revolute\"><parent link=\"l" + parent +
            "\"/><child link=\"l" + n + "\"/><origin xyz=\"0 0 0.01\"/><axis xyz=\"0 0 1\"/>"
            "<limit lower=\"-1\" upper=\"1\" effort=\"1\" velocity=\"1\"/></joint>";
  }
  return text + "</robot>";
}

void BM_ActivateLongChain(benchmark::State& state) {
  const int joints = int(state.range(0));
  auto files = std::make_shared<FileSet>();
  files->add("chain.urdf", FileSet::Entry::text(chainUrdf(joints)));
  for (auto _ : state) {
    std::ostringstream sink;
    StreamConsole console(sink);
    QueueExecutor executor;
    Engine e({&console, nullptr, &executor, nullptr});
    bool ready = false;
    e.robots.buildFromFiles(files, "chain.urdf", {}, nullptr, [&](std::unique_ptr<RobotInstance> rb) {
      e.app.addRobot(std::move(rb), true);
      ready = true;
    });
    executor.runUntil([&] { return ready; }, std::chrono::minutes(5));
    if (!ready) state.SkipWithError("the chain did not load");
  }
  state.SetComplexityN(joints);
}
BENCHMARK(BM_ActivateLongChain)->Arg(1000)->Arg(4000)->Arg(16000)->Complexity()->Unit(benchmark::kMillisecond);

FileSet expressionFile(const std::string& expression) {
  FileSet set;
  set.add("r.xacro", FileSet::Entry::text("<robot xmlns:xacro=\"http://www.ros.org/wiki/xacro\" name=\"r\"><a v=\"${" +
                                          expression + "}\"/></robot>"));
  return set;
}

// An 8 MB sum: refused at the nesting limit after reading what it takes to see it.
void BM_XacroHugeSum(benchmark::State& state) {
  std::string sum = "1";
  while (sum.size() < (size_t(8) << 20)) sum += "+1";
  FileSet set = expressionFile(sum);
  for (auto _ : state) {
    try {
      Xacro::run(set, "r.xacro", {});
      state.SkipWithError("the sum was not refused");
    } catch (const Error& e) {
      benchmark::DoNotOptimize(e.what());
    }
  }
  state.SetBytesProcessed(int64_t(state.iterations() * sum.size()));
}
BENCHMARK(BM_XacroHugeSum)->Unit(benchmark::kMillisecond);

// A list literal of n items, compiled and evaluated (up to the million-item limit).
void BM_XacroLongList(benchmark::State& state) {
  std::string list = "len([0";
  for (int64_t i = 1; i < state.range(0); ++i) list += ",0";
  FileSet set = expressionFile(list + "])");
  for (auto _ : state) benchmark::DoNotOptimize(Xacro::run(set, "r.xacro", {}).doc.first_child());
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_XacroLongList)->RangeMultiplier(4)->Range(1 << 14, 1 << 20)->Complexity()->Unit(benchmark::kMillisecond);

}  // namespace
