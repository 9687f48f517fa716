// Snapping runs on every pointer move over the view: finding over a station of 200 objects with
// every snap on (features from the cache, as between station changes), and collecting the features
// afresh (the first move after a change).
#include <benchmark/benchmark.h>

#include <random>

#include "engine/app/engine.h"
#include "engine/render/camera.h"
#include "engine/scene/snap.h"

namespace vantor {
namespace {

struct SnapStation {
  Engine e;
  Camera cam{e.clock};
  Snap snap{e};

  SnapStation() {
    std::mt19937 rng(7);
    std::uniform_real_distribution<double> xy(-1.5, 1.5), yaw(-3, 3);
    const char* types[] = {"box", "cylinder", "cone", "pyramid", "sphere"};
    for (int i = 0; i < 200; ++i) {
      SceneObject& o = e.sceneObjs.add(types[i % 5]);
      o.xyz = {xy(rng), xy(rng), o.size.z / 2};
      o.rpy = {0, 0, yaw(rng)};
    }
    cam.width = 1280;
    cam.height = 800;
    cam.radius = 4;
    cam.update(1280.0 / 800);
    snap.end = snap.edge = snap.mid = snap.center = snap.origin = true;
  }
};

void BM_SnapFind200(benchmark::State& state) {
  SnapStation s;
  const SnapProject project = [&s](const V3& p) {
    const ScreenPoint q = s.cam.project(p);
    return SnapScreen{q.x, q.y, q.w};
  };
  double x = 100;
  for (auto _ : state) {
    // A pointer in open space: every kind is searched to its end before nothing is found.
    x = x > 1200 ? 100 : x + 7;
    const CameraRay ray = s.cam.ray(x, 20);
    benchmark::DoNotOptimize(s.snap.find(s.snap.features(), ray.origin, ray.dir, x, 20, project));
  }
  state.counters["features"] = static_cast<double>(s.snap.features().size());
}
BENCHMARK(BM_SnapFind200)->Unit(benchmark::kMicrosecond);

void BM_SnapCollect200(benchmark::State& state) {
  SnapStation s;
  for (auto _ : state) {
    s.snap.markStale();
    benchmark::DoNotOptimize(s.snap.features().size());
  }
}
BENCHMARK(BM_SnapCollect200)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace vantor
