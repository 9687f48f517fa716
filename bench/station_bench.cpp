// Saving and opening a station the size of a real cell: three robots (the built-in one and two
// built from one imported package), 100 scene objects and 20 MB of imported meshes, through the
// host's station commands on a real folder. Opening builds every robot again, its meshes parsed on
// the worker pool, in a fresh engine each time so the mesh cache is cold.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <random>
#include <sstream>

#include "engine/app/engine.h"
#include "engine/core/queue_executor.h"
#include "host/command_table.h"
#include "host/host_runner.h"
#include "host/station_commands.h"

namespace {

using namespace vantor;
namespace fs = std::filesystem;

// Four meshes of 5 × 1024 × 1024 bytes come to 20 971 520 bytes, the 20 MB of the package.
constexpr size_t kMeshes = 4;
constexpr size_t kMeshBytes = 5 * 1024 * 1024;  // 20 MB in all

// A binary STL of random triangles, about bytes long.
std::string randomStl(size_t bytes, unsigned seed) {
  // The fixed part is an 80-byte header and a 4-byte count, and each triangle takes 50 bytes:
  // twelve floats and a 2-byte attribute. For 5 242 880 bytes this gives 104 855 triangles and a
  // string of 5 242 834 bytes. The subtraction is unsigned, so bytes must be at least 84.
  const uint32_t n = static_cast<uint32_t>((bytes - 84) / 50);
  std::string out(80, ' ');
  out.append(reinterpret_cast<const char*>(&n), 4);
  std::mt19937 random(seed);
  std::uniform_real_distribution<float> at(-0.05f, 0.05f);
  for (uint32_t t = 0; t < n; ++t) {
    float rec[12] = {};
    // Floats 0 to 2, the normal, stay zero; 3 to 11 are the three corners.
    for (int k = 3; k < 12; ++k) rec[k] = at(random);
    out.append(reinterpret_cast<const char*>(rec), sizeof rec);
    out.append(2, '\0');
  }
  return out;
}

// Builds the package in memory: a chain of links, one mesh each. The seed 7 + i gives every mesh
// different triangles, and the same ones on each call.
std::shared_ptr<FileSet> meshPackage() {
  auto files = std::make_shared<FileSet>();
  std::string urdf = "<robot name=\"heavy_arm\">\n";
  for (size_t i = 0; i < kMeshes; ++i) {
    files->add("heavy/meshes/m" + std::to_string(i) + ".stl", FileSet::Entry::bytes(randomStl(kMeshBytes, 7 + i)));
    urdf += "<link name=\"l" + std::to_string(i) + "\"><visual><geometry><mesh filename=\"package://heavy/meshes/m" +
            std::to_string(i) + ".stl\"/></geometry></visual></link>\n";
    // Link 0 is the root, so four links get three joints, each hanging link i on link i - 1.
    if (i > 0)
      urdf += "<joint name=\"j" + std::to_string(i) + "\" type=\"revolute\"><parent link=\"l" + std::to_string(i - 1) +
              "\"/><child link=\"l" + std::to_string(i) +
              "\"/><origin xyz=\"0 0 0.2\"/><axis xyz=\"0 0 1\"/><limit lower=\"-3\" upper=\"3\" effort=\"1\" "
              "velocity=\"1\"/></joint>\n";
  }
  files->add("heavy/urdf/heavy.urdf", FileSet::Entry::text(urdf + "</robot>\n"));
  files->add("heavy/package.xml", FileSet::Entry::text("<package><name>heavy</name></package>"));
  return files;
}

// The sink is declared first because the console is constructed on it.
struct Quiet {
  std::ostringstream sink;
  StreamConsole console{sink};
};

// The member order matters: host is constructed from table and executor, and the engine from the
// console and executor. Being last, the engine is also destroyed first, while the host it points
// to still exists.
struct Rig {
  explicit Rig(const fs::path& folder) {
    addStationCommands(table, StationsSetup::at(folder));
    e.stations.host = &host;
  }
  Quiet quiet;
  QueueExecutor executor;
  CommandTable table;
  HostRunner host{table, executor};
  Engine e{EngineSeams{&quiet.console, nullptr, &executor}};

  // Turns a callback-style station call into a blocking one: the executor's queue runs on this
  // thread until the callback sets over or two minutes pass. Both an error and a timeout return
  // false.
  bool finish(const std::function<void(StationDone)>& start) {
    bool over = false, failed = false;
    start([&](std::optional<std::string> error) {
      failed = error.has_value();
      over = true;
    });
    executor.runUntil([&] { return over; }, std::chrono::minutes(2));
    return over && !failed;
  }
};

// The process id in the name keeps concurrent runs apart. Declare a Folder before the Rig that
// uses it, so the files are removed after the engine is gone.
struct Folder {
  fs::path path = fs::temp_directory_path() / ("vantor_station_bench_" + std::to_string(::getpid()));
  ~Folder() { fs::remove_all(path); }
};

// The saved station's id, made once.
std::string makeStation(Rig& r) {
  const BuiltinDef& def = *BUILTIN().begin();
  CatalogEntry builtin{"builtin:" + def.id, def.name, "builtin", &def, nullptr, {}, {}};
  CatalogEntry heavy;
  heavy.kind = "files";
  heavy.name = "Heavy arm";
  heavy.files = meshPackage();
  heavy.mainPath = "heavy/urdf/heavy.urdf";
  r.finish([&](StationDone d) { r.e.station.newStation("Bench cell", builtin, d); });
  r.finish([&](StationDone d) { r.e.station.addRobot(heavy, d); });
  r.finish([&](StationDone d) { r.e.station.addRobot(heavy, d); });
  // Multiples of 3 become cylinders: 34 of them and 66 boxes, in a row from x = 0 to 0.99.
  for (int i = 0; i < 100; ++i) r.e.sceneObjs.add(i % 3 ? "box" : "cylinder", AddOptions{.xyz = V3{0.01 * i, 0.3, 0.02}});
  if (!r.finish([&](StationDone d) { r.e.station.save(d); })) return {};
  return *r.e.station.id;
}

void BM_SaveStation(benchmark::State& state) {
  Folder folder;
  Rig r(folder.path);
  // Only the save's result reaches the returned id, so the count of three entries is what shows
  // that every robot was added.
  if (makeStation(r).empty() || r.e.library.entries.size() != 3) return state.SkipWithError("the station was not made");
  for (auto _ : state)
    if (!r.finish([&](StationDone d) { r.e.station.save(d); })) state.SkipWithError("save failed");
  state.counters["MB"] = double(fs::file_size(folder.path / *r.e.station.id / "station.json")) / 1e6;
}
BENCHMARK(BM_SaveStation)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_OpenStation(benchmark::State& state) {
  Folder folder;
  std::string id;
  {
    Rig maker(folder.path);
    id = makeStation(maker);
  }
  if (id.empty()) return state.SkipWithError("the station was not made");
  for (auto _ : state) {
    state.PauseTiming();
    auto r = std::make_unique<Rig>(folder.path);
    state.ResumeTiming();
    if (!r->finish([&](StationDone d) { r->e.station.load(id, nlohmann::json::object(), d); }) ||
        r->e.library.entries.size() != 3)
      state.SkipWithError("open failed");
    // Tearing down the engine is kept out of the measured time, as building it was.
    state.PauseTiming();
    r.reset();
    state.ResumeTiming();
  }
}
// Real time is reported because the mesh parsing runs on worker threads, which the calling
// thread's CPU time would miss.
BENCHMARK(BM_OpenStation)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
