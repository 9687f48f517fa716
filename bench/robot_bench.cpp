// Robot loads end to end: the built-in robot (parse, meshes, spheres, inertia) with a cold and a warm
// mesh cache, and a generated robot package whose eight links carry binary STL meshes of 1 M
// triangles in all, read from disk and parsed on the loader's worker pool, again cold and warm.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/core/disk_file.h"
#include "engine/core/queue_executor.h"
#include "engine/robot/robot_load.h"

namespace fs = std::filesystem;

namespace {

using namespace vantor;

constexpr int kLinks = 8;
constexpr int kGrid = 126;  // 2 · 125² = 31 250 triangles per sheet, four sheets per link

// A closed-ish box of four wavy sheets per link, written as binary STL: kLinks files of 125 k
// triangles each.
void writeSheetStl(const fs::path& path, int link) {
  const int n = kGrid;
  const uint32_t perSheet = 2u * (n - 1) * (n - 1);
  const uint32_t count = 4 * perSheet;
  std::string out(80, ' ');
  out.append(reinterpret_cast<const char*>(&count), 4);
  auto vertex = [&](int sheet, int i, int j, float* v) {
    float u = float(i) / float(n - 1) * 0.1f - 0.05f, w = float(j) / float(n - 1) * 0.3f;
    float bump = 0.004f * std::sin(40.0f * u + float(link)) * std::cos(25.0f * w);
    float r = 0.05f + bump;
    float c[4][2] = {{u, r}, {r, -u}, {-u, -r}, {-r, u}};  // the four sides around the link's z axis
    v[0] = c[sheet][0], v[1] = c[sheet][1], v[2] = w;
  };
  for (int sheet = 0; sheet < 4; ++sheet)
    for (int i = 0; i + 1 < n; ++i)
      for (int j = 0; j + 1 < n; ++j) {
        float rec[2][12] = {};
        vertex(sheet, i, j, &rec[0][3]);
        vertex(sheet, i + 1, j, &rec[0][6]);
        vertex(sheet, i, j + 1, &rec[0][9]);
        vertex(sheet, i, j + 1, &rec[1][3]);
        vertex(sheet, i + 1, j, &rec[1][6]);
        vertex(sheet, i + 1, j + 1, &rec[1][9]);
        for (auto& t : rec) {
          out.append(reinterpret_cast<const char*>(t), sizeof t);
          out.append(2, '\0');
        }
      }
  std::FILE* f = std::fopen(path.c_str(), "wb");
  std::fwrite(out.data(), 1, out.size(), f);
  std::fclose(f);
}

// The package: urdf/big.urdf (a chain of revolute joints) and meshes/link{i}.stl.
struct BigPackage {
  fs::path root = fs::temp_directory_path() / "vantor_bench_big_robot";
  size_t triangles = 0;

  BigPackage() {
    fs::create_directories(root / "urdf");
    fs::create_directories(root / "meshes");
    std::string urdf = "<robot name=\"big\">\n";
    for (int i = 0; i < kLinks; ++i) {
      fs::path mesh = root / "meshes" / ("link" + std::to_string(i) + ".stl");
      if (!fs::exists(mesh)) writeSheetStl(mesh, i);
      triangles += 4u * 2u * (kGrid - 1) * (kGrid - 1);
      urdf += "<link name=\"link" + std::to_string(i) + "\"><visual><geometry><mesh filename=\"package://big/meshes/link" +
              std::to_string(i) + ".stl\"/></geometry></visual></link>\n";
      if (i > 0)
        urdf += "<joint name=\"j" + std::to_string(i) + "\" type=\"revolute\"><parent link=\"link" + std::to_string(i - 1) +
                "\"/><child link=\"link" + std::to_string(i) +
                "\"/><origin xyz=\"0 0 0.3\"/><axis xyz=\"0 1 0\"/><limit lower=\"-3\" upper=\"3\" effort=\"10\" "
                "velocity=\"1\"/></joint>\n";
    }
    urdf += "</robot>\n";
    std::FILE* f = std::fopen((root / "urdf" / "big.urdf").c_str(), "wb");
    std::fwrite(urdf.data(), 1, urdf.size(), f);
    std::fclose(f);
  }

  // Lazy handles on the package's files, as a picked folder gives them.
  std::shared_ptr<FileSet> files() const {
    auto set = std::make_shared<FileSet>();
    for (const auto& e : fs::recursive_directory_iterator(root))
      if (e.is_regular_file()) set->add("big/" + fs::relative(e.path(), root).generic_string(), FileSet::Entry::handle(e.path()));
    return set;
  }
};

const BigPackage& bigPackage() {
  static const BigPackage package;
  return package;
}

std::unique_ptr<RobotInstance> run(QueueExecutor& executor, const std::function<void(RobotReady)>& start) {
  std::unique_ptr<RobotInstance> out;
  start([&](std::unique_ptr<RobotInstance> rb) { out = std::move(rb); });
  executor.runUntil([&] { return out != nullptr; });
  return out;
}

void BM_BuildBuiltinCold(benchmark::State& state) {
  const BuiltinDef& def = *BUILTIN().byId("mx58_2");
  for (auto _ : state) {
    QueueExecutor executor;
    RobotLoader loader(executor);
    auto rb = run(executor, [&](RobotReady ready) { loader.buildBuiltin(def, nullptr, std::move(ready)); });
    if (!rb || !rb->missing.empty()) state.SkipWithError("built-in meshes missing");
    benchmark::DoNotOptimize(rb);
  }
}
BENCHMARK(BM_BuildBuiltinCold)->Unit(benchmark::kMillisecond);

void BM_BuildBuiltinWarm(benchmark::State& state) {
  const BuiltinDef& def = *BUILTIN().byId("mx58_2");
  QueueExecutor executor;
  RobotLoader loader(executor);
  run(executor, [&](RobotReady ready) { loader.buildBuiltin(def, nullptr, std::move(ready)); });
  for (auto _ : state) {
    auto rb = run(executor, [&](RobotReady ready) { loader.buildBuiltin(def, nullptr, std::move(ready)); });
    benchmark::DoNotOptimize(rb);
  }
}
BENCHMARK(BM_BuildBuiltinWarm)->Unit(benchmark::kMillisecond);

// Argument: worker threads (0: the pool's default), to see the parsing spread over the pool.
void BM_LoadMillionTrianglesCold(benchmark::State& state) {
  const BigPackage& pkg = bigPackage();
  const auto threads = static_cast<unsigned>(state.range(0));
  for (auto _ : state) {
    auto files = pkg.files();
    QueueExecutor executor;
    RobotLoader loader(executor, nullptr, AssetsFolder::find(), threads);
    auto rb = run(executor, [&](RobotReady ready) {
      loader.buildFromFiles(files, "big/urdf/big.urdf", {}, nullptr, std::move(ready));
    });
    if (!rb || !rb->missing.empty()) state.SkipWithError("package meshes missing");
    benchmark::DoNotOptimize(rb);
  }
  state.counters["triangles"] = double(pkg.triangles);
  state.counters["threads"] = double(threads ? threads : WorkerPool().threads());
}
BENCHMARK(BM_LoadMillionTrianglesCold)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_LoadMillionTrianglesWarm(benchmark::State& state) {
  const BigPackage& pkg = bigPackage();
  auto files = pkg.files();
  QueueExecutor executor;
  RobotLoader loader(executor);
  run(executor, [&](RobotReady ready) { loader.buildFromFiles(files, "big/urdf/big.urdf", {}, nullptr, std::move(ready)); });
  for (auto _ : state) {
    auto rb = run(executor, [&](RobotReady ready) {
      loader.buildFromFiles(files, "big/urdf/big.urdf", {}, nullptr, std::move(ready));
    });
    benchmark::DoNotOptimize(rb);
  }
}
BENCHMARK(BM_LoadMillionTrianglesWarm)->Unit(benchmark::kMillisecond)->UseRealTime();

// The spheres of one 125 k-triangle link mesh: sampling caps the work.
void BM_SphereSetLargeMesh(benchmark::State& state) {
  const BigPackage& pkg = bigPackage();
  std::string bytes = readWholeFile(pkg.root / "meshes" / "link0.stl");
  TriangleSoup soup = parseMeshFile("link0.stl", bytes);
  for (auto _ : state) benchmark::DoNotOptimize(sphereSet(soup.pos, {1, 1, 1}, kMeshSphereTarget));
}
BENCHMARK(BM_SphereSetLargeMesh)->Unit(benchmark::kMicrosecond);

}  // namespace
