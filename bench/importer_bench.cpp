// The importer: the survey of a 5 000-file tree of generated description packages (in memory, and
// from disk with the walk and the text reads), and the UR description fixture dropped whole and
// its UR5e loaded, meshes and all, on a fresh engine each time.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "engine/app/engine.h"
#include "engine/core/queue_executor.h"

namespace fs = std::filesystem;

namespace {

using namespace vantor;

// 50 packages of 100 files make the 5000 in the benchmarks' names; a change here or in generate()
// has to keep the two in step.
constexpr int kPackages = 50;  // 100 files each

std::string xacroMain(int p, int f) {
  std::ostringstream s;
  s << "<?xml version=\"1.0\"?>\n<robot xmlns:xacro=\"http://www.ros.org/wiki/xacro\" name=\"r" << p << "_" << f << "\">\n"
    << "  <xacro:arg name=\"prefix\" default=\"\"/>\n  <xacro:include filename=\"$(find pkg" << p << ")/urdf/macro.xacro\"/>\n";
  // Each robot file refers to meshes m0 to m29 of its own package, half of the 60 that generate()
  // makes there.
  for (int l = 0; l < 30; ++l)
    s << "  <link name=\"l" << l << "\"><visual><geometry><mesh filename=\"package://pkg" << p << "/meshes/m" << l
      << ".stl\"/></geometry></visual></link>\n";
  s << "  <xacro:arm prefix=\"$(arg prefix)\"/>\n</robot>\n";
  return s.str();
}

// Package p: a manifest, 10 robot files, 20 config files, 60 meshes and 9 other files.
template <typename Add>
void generate(Add add) {
  // The tree is handed out file by file as path and text, so the same content can fill a FileSet
  // in memory or a folder on disk.
  for (int p = 0; p < kPackages; ++p) {
    const std::string pkg = "tree/pkg" + std::to_string(p) + "/";
    add(pkg + "package.xml", "<package format=\"3\"><name>pkg" + std::to_string(p) + "</name></package>");
    for (int f = 0; f < 10; ++f) add(pkg + "urdf/robot" + std::to_string(f) + ".urdf.xacro", xacroMain(p, f));
    for (int f = 0; f < 20; ++f) add(pkg + "config/c" + std::to_string(f) + ".yaml", "joints:\n  - {name: j1, max: 1.0}\n");
    for (int f = 0; f < 60; ++f) add(pkg + "meshes/m" + std::to_string(f) + ".stl", std::string(84, '\0'));
    for (int f = 0; f < 9; ++f) add(pkg + "doc/n" + std::to_string(f) + ".md", "notes\n");
  }
}

// The order of the members matters: the console writes to the stream, and the engine is given
// pointers to the console and the executor, so the engine must be built last and destroyed first.
struct QuietEngine {
  std::ostringstream quiet;
  StreamConsole console{quiet};
  QueueExecutor executor;
  Engine e{{&console, nullptr, &executor, nullptr}};

  // Plays the main loop until done() holds. Some work continues on the executor and some waits for
  // a frame, so both are served in turn; running only one could wait forever. There is no overall
  // time limit.
  void settle(const std::function<bool()>& done) {
    while (!done()) {
      // Returns early once something waits for a frame, and after 20 ms in any case, so that
      // frames go on while background threads are still reading.
      executor.runUntil([&] { return done() || e.frameWaiters.waiting() > 0; },
                        std::chrono::milliseconds(20));
      executor.drain();
      e.frameWaiters.runFrame();
    }
  }
};

void BM_ImportSurvey5000Files(benchmark::State& state) {
  QuietEngine q;
  Importer& importer = q.e.importer;
  importer.files = std::make_shared<FileSet>();
  generate([&](const std::string& path, const std::string& text) {
    // Texts go in with their content, meshes only as a handle to a path, and files of neither kind
    // are left out. No disk is involved in this benchmark.
    if (importKind(path) == ImportKind::text) importer.files->add(path, FileSet::Entry::text(text));
    if (importKind(path) == ImportKind::mesh) importer.files->add(path, FileSet::Entry::handle("/nowhere/" + path));
  });
  for (auto _ : state) {
    // Clears the selection left by the previous iteration, so that each survey starts as the first
    // one did.
    importer.on.clear();
    importer.seen.clear();
    importer.seenAny = false;
    importer.survey();
    benchmark::DoNotOptimize(importer.needsChoice());
  }
  state.counters["candidates"] = double(importer.cands.size());
}
BENCHMARK(BM_ImportSurvey5000Files)->Unit(benchmark::kMillisecond);

// From disk: the walk, the texts read on the importer's threads, the survey.
void BM_ImportFolderTree5000Files(benchmark::State& state) {
  const fs::path root = fs::temp_directory_path() / "vantor_import_bench";
  // Files left by an interrupted run would otherwise be counted in the tree.
  fs::remove_all(root);
  generate([&](const std::string& path, const std::string& text) {
    fs::create_directories((root / path).parent_path());
    std::ofstream(root / path, std::ios::binary) << text;
  });
  for (auto _ : state) {
    QuietEngine q;
    // Set before the files are handed over, so that the measurement ends with the survey and
    // includes no robot being loaded.
    q.e.importer.loadAtOnce = false;
    FolderWalk walk;
    walkFolder(root / "tree", walk);
    q.e.importer.setFiles(std::move(walk.files), false, walk.other);
    // setFiles() does not wait for the texts, so the loop runs until the reading is over.
    q.settle([&] { return !q.e.importer.reading; });
    benchmark::DoNotOptimize(q.e.importer.cands.size());
  }
  fs::remove_all(root);
}
BENCHMARK(BM_ImportFolderTree5000Files)->Unit(benchmark::kMillisecond);

void BM_ImportUrDescriptionAndLoad(benchmark::State& state) {
  const fs::path ur = fs::path(VANTOR_FIXTURES_DIR) / "robots" / "ur_description";
  if (!fs::is_directory(ur)) {
    state.SkipWithError("no UR description fixture");
    return;
  }
  for (auto _ : state) {
    QuietEngine q;
    Importer& importer = q.e.importer;
    FolderWalk walk;
    walkFolder(ur, walk);
    importer.setFiles(std::move(walk.files), false, walk.other);
    // The importer must be at rest before the selection is changed, or work from the drop could
    // still be under way.
    q.settle([&] { return !importer.busy(); });
    // The selection is emptied first so that the UR5e is the only robot ticked. Its key starts
    // with the name of the folder that was walked.
    importer.on.clear();
    importer.tick("ur_description/urdf/ur5e.xacro", true);
    importer.load();
    q.settle([&] { return !importer.busy(); });
    // Exactly one key is expected: none means the load failed, and more would mean that other
    // robots were timed too.
    if (importer.loadedKeys.size() != 1) state.SkipWithError("the UR5e did not load");
  }
}
BENCHMARK(BM_ImportUrDescriptionAndLoad)->Unit(benchmark::kMillisecond);

}  // namespace
