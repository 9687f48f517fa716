// Cell logic per frame and the TCP guess: a 20 m belt carrying 200 parts under 4 sensors, stepped
// as the main loop steps it (goal: under 100 µs a frame), and guessTcp on a generated welding
// torch of 200 000 triangles (goal: under 50 ms).
#include <benchmark/benchmark.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "engine/app/engine.h"
#include "engine/scene/tcp_guess.h"

namespace {

using namespace vantor;

void BM_ConveyorFrame200Parts4Sensors(benchmark::State& state) {
  Engine e;
  SceneObject& belt = e.sceneObjs.add("conveyor", {.name = "Belt", .xyz = V3{10, 0, 0.375},
                                                   .props = {{"cv", {{"len", 20}, {"run", "always"}, {"di", 1}}}}});
  for (int i = 0; i < 200; ++i)
    e.sceneObjs.add("box", {.size = V3{0.05, 0.05, 0.05}, .xyz = V3{0.05 + 0.095 * i, 0, 0.775}});
  for (int k = 0; k < 4; ++k)
    e.sceneObjs.add("sensor", {.xyz = V3{2.5 + 5.0 * k, 0, 0.85},
                               .props = {{"sv", {{"di", 2 + k}, {"mark", true}}}}});
  e.cell.update(1.0 / 60);  // the first look
  for (auto _ : state) {
    e.cell.update(1.0 / 60);
    benchmark::DoNotOptimize(belt.cv->phase);
  }
}
BENCHMARK(BM_ConveyorFrame200Parts4Sensors)->Unit(benchmark::kMicrosecond);

// A torch in millimetres: a flange block, a neck bent 30° and a long straight nozzle, tessellated
// finely enough to reach n triangles.
TriangleSoup torchSoup(int sides, int rings) {
  TriangleSoup s;
  auto corner = [&](const V3& p) {
    for (int k = 0; k < 3; ++k) s.pos.push_back(static_cast<float>(p[k]));
  };
  auto tube = [&](const V3& a, const V3& b, double r) {
    const V3 z = V3::normalize(b - a);
    const V3 x = V3::normalize(V3::cross(std::abs(z.x) < 0.9 ? V3{1, 0, 0} : V3{0, 1, 0}, z)), y = V3::cross(z, x);
    auto at = [&](double u, int i) {
      const double t = 2 * std::numbers::pi * i / sides;
      return V3::lerp(a, b, u) + x * (r * std::cos(t)) + y * (r * std::sin(t));
    };
    for (int k = 0; k < rings; ++k)
      for (int i = 0; i < sides; ++i) {
        const double u0 = double(k) / rings, u1 = double(k + 1) / rings;
        for (const V3& p : {at(u0, i), at(u0, i + 1), at(u1, i + 1), at(u0, i), at(u1, i + 1), at(u1, i)}) corner(p);
      }
  };
  const V3 bend{0, 0, 120}, tip = bend + V3{std::sin(std::numbers::pi / 6), 0, std::cos(std::numbers::pi / 6)} * 180;
  tube({0, 0, 0}, {0, 0, 20}, 30);
  tube({0, 0, 20}, bend, 12);
  tube(bend, tip, 8);
  s.nrm = flatNormals(s.pos);
  updateBounds(s);
  return s;
}

void BM_GuessTcpTorch200kTriangles(benchmark::State& state) {
  const TriangleSoup torch = torchSoup(120, 278);  // 3 tubes × 120 sides × 278 rings × 2 ≈ 200 000
  state.counters["triangles"] = static_cast<double>(torch.triangles());
  for (auto _ : state) benchmark::DoNotOptimize(guessTcp(torch));
}
BENCHMARK(BM_GuessTcpTorch200kTriangles)->Unit(benchmark::kMillisecond);

}  // namespace
