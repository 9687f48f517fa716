// Kinematics speed against orocos-KDL on the same robot and the same configurations: forward
// kinematics of the tip, the Jacobian; local IK on every fixture arm and on generated 6-, 7- and
// 12-joint chains, both solvers from the same seeds towards the same targets under the same iteration
// cap (success rate, time per success, median time); global IK (success within the tolerances, mean
// and median time); and the delta robot's loop solve.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <map>
#include <memory>
#include <numeric>
#include <optional>
#include <random>

#include "engine/core/pose.h"
#include "engine/kin/kinematics.h"
#include "tests/support/kin_fixtures.h"

#if defined(VANTOR_HAVE_KDL) && defined(VANTOR_HAVE_URDFDOM)
#include <kdl/chainfksolverpos_recursive.hpp>
#include <kdl/chainiksolverpos_lma.hpp>
#include <kdl/chainjnttojacsolver.hpp>

#include "tests/support/kdl_chain.h"
#define VANTOR_KDL_BENCH 1
#endif

namespace vantor {
namespace {

constexpr int kConfigs = 1000;
constexpr int kIkCases = 1000;

struct Case {
  std::vector<double> seed, goal;  // goal: the configuration whose pose is the target
  M4 target;
};

// One robot with its group, random configurations and IK cases, all from fixed seeds.
struct Robot {
  std::string text;
  std::unique_ptr<Kin> kin;
  std::vector<std::vector<double>> qs;
  std::vector<Case> cases;

  std::vector<double> randomQ(std::mt19937_64& rng) const {
    std::vector<double> q(kin->n, 0.0);
    for (int d = 0; d < kin->n; ++d) {
      auto [lo, hi] = kin->limits(d);
      q[d] = std::uniform_real_distribution<double>(std::max(lo, -M_PI), std::min(hi, M_PI))(rng);
    }
    return q;
  }
};


std::optional<test::ArmFile> armFile(const std::string& name) {
  for (test::ArmFile& f : test::solverArms())
    if (f.name == name) return std::move(f);
  return std::nullopt;
}

Robot* robot(const std::string& name) {
  static std::map<std::string, std::unique_ptr<Robot>> cache;
  if (auto it = cache.find(name); it != cache.end()) return it->second.get();
  auto file = armFile(name);
  if (!file) return nullptr;
  auto r = std::make_unique<Robot>();
  r->text = file->text;
  r->kin = std::make_unique<Kin>(URDF::parse(file->text));
  AutoGroup g = autoGroup(*r->kin->model, *r->kin);
  r->kin->setGroup(g.base, g.tip);
  std::mt19937_64 rng(2024);
  for (int i = 0; i < kConfigs; ++i) r->qs.push_back(r->randomQ(rng));
  for (int i = 0; i < kIkCases; ++i) {
    Case c;
    c.goal = r->randomQ(rng);
    c.seed = r->randomQ(rng);
    c.target = r->kin->tcpMat(r->kin->fk(c.goal), M4::identity());
    r->cases.push_back(std::move(c));
  }
  return cache.emplace(name, std::move(r)).first->second.get();
}

Robot* robotOrSkip(benchmark::State& state, const std::string& name) {
  Robot* r = robot(name);
  if (!r) state.SkipWithError("fixture folder absent");
  return r;
}

double median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::nth_element(v.begin(), v.begin() + v.size() / 2, v.end());
  return v[v.size() / 2];
}

using Clock = std::chrono::steady_clock;

void BM_KinFk(benchmark::State& state, const std::string& name) {
  Robot* r = robotOrSkip(state, name);
  if (!r) return;
  Fk f;
  size_t i = 0;
  for (auto _ : state) {
    r->kin->fk(r->qs[i++ % kConfigs], f);
    benchmark::DoNotOptimize(f.L[r->kin->group.tipIdx]);
  }
}

void BM_KinJacobian(benchmark::State& state, const std::string& name) {
  Robot* r = robotOrSkip(state, name);
  if (!r) return;
  Jacobian jac;
  size_t i = 0;
  for (auto _ : state) {
    r->kin->jacobian(r->qs[i++ % kConfigs], M4::identity(), jac);
    benchmark::DoNotOptimize(jac.J.data());
  }
}

// Success when the answer poses the tool within tolP and tolR of the target and every group joint
// lies within its limits.
bool solves(const Robot& r, const Case& c, const std::vector<double>& q, double tolP, double tolR) {
  for (int d : r.kin->group.dofs) {
    auto [lo, hi] = r.kin->limits(d);
    if (q[d] < lo - 1e-9 || q[d] > hi + 1e-9) return false;
  }
  PoseErr e = Kin::poseError(c.target, r.kin->tcpMat(r.kin->fk(q), M4::identity()));
  return V3::len(e.ep) < tolP && V3::len(e.er) < tolR;
}

// Solves every case once (the benchmarks run exactly kIkCases iterations) and reports the share
// solved within tolP and tolR, the time per solved case (all the time spent, failures included,
// over the cases solved), and the mean and median time of one call.
template <class Solve>
void runIk(benchmark::State& state, Robot& r, double tolP, double tolR, Solve solve) {
  std::vector<double> times;
  int ok = 0;
  size_t i = 0;
  for (auto _ : state) {
    const Case& c = r.cases[i++ % kIkCases];
    auto t0 = Clock::now();
    std::vector<double> q = solve(c);
    times.push_back(std::chrono::duration<double, std::micro>(Clock::now() - t0).count());
    state.PauseTiming();
    ok += solves(r, c, q, tolP, tolR);
    state.ResumeTiming();
  }
  const double total = std::accumulate(times.begin(), times.end(), 0.0);
  state.counters["success_pct"] = 100.0 * ok / std::max<size_t>(times.size(), 1);
  state.counters["us_per_success"] = total / std::max(ok, 1);
  state.counters["mean_us"] = total / std::max<size_t>(times.size(), 1);
  state.counters["median_us"] = median(times);
}

// Local IK counts within its ok tolerances (0.1 mm, 1 mrad); the benchmark's argument is the cap.
void BM_KinIk(benchmark::State& state, const std::string& name) {
  Robot* r = robotOrSkip(state, name);
  if (!r) return;
  IkOptions o;
  o.maxIter = static_cast<int>(state.range(0));
  runIk(state, *r, 1e-4, 1e-3, [&](const Case& c) { return r->kin->ik(c.target, c.seed, M4::identity(), o).q; });
}

// Global IK counts only within the tolerances themselves (1e-5 m, 1e-4 rad), at its default caps.
void BM_KinIkGlobal(benchmark::State& state, const std::string& name) {
  Robot* r = robotOrSkip(state, name);
  if (!r) return;
  r->kin->seedRandom(99);
  runIk(state, *r, 1e-5, 1e-4, [&](const Case& c) { return r->kin->ikGlobal(c.target, c.seed, M4::identity()).q; });
}

#ifdef VANTOR_KDL_BENCH
struct KdlSolvers {
  explicit KdlSolvers(const Robot& r, int cap = 500)
      : chain(test::kdlChain(r.text, r.kin->model->root, r.kin->group.tip)), fk(chain), jac(chain),
        lma(chain, 1e-5, cap), q(chain.getNrOfJoints()), out(chain.getNrOfJoints()), J(chain.getNrOfJoints()) {}
  KDL::JntArray load(const Robot& r, const std::vector<double>& v) {
    for (int k = 0; k < r.kin->group.n; ++k) q(k) = v[r.kin->group.dofs[k]];
    return q;
  }
  KDL::Chain chain;
  KDL::ChainFkSolverPos_recursive fk;
  KDL::ChainJntToJacSolver jac;
  KDL::ChainIkSolverPos_LMA lma;
  KDL::JntArray q, out;
  KDL::Jacobian J;
};

void BM_KdlFk(benchmark::State& state, const std::string& name) {
  Robot* r = robotOrSkip(state, name);
  if (!r) return;
  KdlSolvers s(*r);
  std::vector<KDL::JntArray> qs;
  for (const auto& q : r->qs) qs.push_back(s.load(*r, q));
  KDL::Frame f;
  size_t i = 0;
  for (auto _ : state) {
    s.fk.JntToCart(qs[i++ % kConfigs], f);
    benchmark::DoNotOptimize(f);
  }
}

void BM_KdlJacobian(benchmark::State& state, const std::string& name) {
  Robot* r = robotOrSkip(state, name);
  if (!r) return;
  KdlSolvers s(*r);
  std::vector<KDL::JntArray> qs;
  for (const auto& q : r->qs) qs.push_back(s.load(*r, q));
  size_t i = 0;
  for (auto _ : state) {
    s.jac.JntToJac(qs[i++ % kConfigs], s.J);
    benchmark::DoNotOptimize(s.J.data.data());
  }
}

// KDL's LMA at the same cap, from the same seeds. It knows no joint limits: an answer counts when
// some whole-turn shift of each revolute joint lies within them (the same pose), scored on that
// shifted vector.
void BM_KdlIkLma(benchmark::State& state, const std::string& name) {
  Robot* r = robotOrSkip(state, name);
  if (!r) return;
  KdlSolvers s(*r, static_cast<int>(state.range(0)));
  const Kin& kin = *r->kin;
  runIk(state, *r, 1e-4, 1e-3, [&](const Case& c) {
    KDL::JntArray seed = s.load(*r, c.seed);
    KDL::Frame target;
    for (int row = 0; row < 3; ++row) {
      for (int col = 0; col < 3; ++col) target.M(row, col) = c.target.at(row, col);
      target.p(row) = c.target.at(row, 3);
    }
    s.lma.CartToJnt(seed, target, s.out);
    std::vector<double> q = c.seed;
    for (int k = 0; k < kin.group.n; ++k) {
      int d = kin.group.dofs[k];
      double v = s.out(k);
      auto [lo, hi] = kin.limits(d);
      if (!kin.dofs[d].prismatic) {
        while (v > hi && v - 2 * M_PI >= lo) v -= 2 * M_PI;
        while (v < lo && v + 2 * M_PI <= hi) v += 2 * M_PI;
      }
      q[d] = v;
    }
    return q;
  });
}
#endif

// Delta robot: a small move after a closed pose (one continuation step), and repeated calls at one
// pose (the loop's cache: no Newton at all).
struct Delta {
  Delta() {
    // The fixture sits beside this source tree; the bench has no other way to find it.
    auto text = test::readText((std::filesystem::path(__FILE__).parent_path().parent_path() / "tests/fixtures/delta.urdf").string());
    if (!text) return;
    kin = std::make_unique<Kin>(URDF::parse(*text));
    AutoGroup g = autoGroup(*kin->model, *kin);
    kin->setGroup(g.base, g.tip);
  }
  std::unique_ptr<Kin> kin;
};

void BM_DeltaFkSmallMove(benchmark::State& state) {
  Delta d;
  if (!d.kin) return state.SkipWithError("delta fixture not found");
  Fk f;
  std::vector<double> q(3, 0.0);
  int i = 0;
  for (auto _ : state) {
    q[0] = (i++ % 2) ? 0.05 : 0.0;
    d.kin->fk(q, f);
    benchmark::DoNotOptimize(f.L[d.kin->group.tipIdx]);
  }
  state.counters["steps"] = d.kin->loops->loops[0].lastSteps;
}

void BM_DeltaFkSamePose(benchmark::State& state) {
  Delta d;
  if (!d.kin) return state.SkipWithError("delta fixture not found");
  Fk f;
  std::vector<double> q{0.1, -0.2, 0.3};
  d.kin->fk(q, f);  // closes the loop at q once
  const long before = d.kin->loops->loops[0].newtonRuns;
  for (auto _ : state) {
    d.kin->fk(q, f);
    benchmark::DoNotOptimize(f.L[d.kin->group.tipIdx]);
  }
  state.counters["newton_runs_after_first"] = static_cast<double>(d.kin->loops->loops[0].newtonRuns - before);
}

BENCHMARK_CAPTURE(BM_KinFk, ur5e, std::string("ur5e"));
BENCHMARK_CAPTURE(BM_KinFk, panda, std::string("panda"));
BENCHMARK_CAPTURE(BM_KinJacobian, ur5e, std::string("ur5e"));
BENCHMARK_CAPTURE(BM_KinJacobian, panda, std::string("panda"));
#ifdef VANTOR_KDL_BENCH
BENCHMARK_CAPTURE(BM_KdlFk, ur5e, std::string("ur5e"));
BENCHMARK_CAPTURE(BM_KdlFk, panda, std::string("panda"));
BENCHMARK_CAPTURE(BM_KdlJacobian, ur5e, std::string("ur5e"));
BENCHMARK_CAPTURE(BM_KdlJacobian, panda, std::string("panda"));
#endif

// Each IK benchmark solves every case exactly once, so its figures cover the same set; local IK at our
// default cap (120 iterations) and at KDL's (500), both solvers side by side per arm.
const int kIkRegistered = [] {
  for (const test::ArmFile& f : test::solverArms()) {
    benchmark::RegisterBenchmark(("BM_KinIk/" + f.name).c_str(), BM_KinIk, f.name)
        ->Arg(120)
        ->Arg(500)
        ->Iterations(kIkCases);
#ifdef VANTOR_KDL_BENCH
    benchmark::RegisterBenchmark(("BM_KdlIkLma/" + f.name).c_str(), BM_KdlIkLma, f.name)
        ->Arg(120)
        ->Arg(500)
        ->Iterations(kIkCases);
#endif
    benchmark::RegisterBenchmark(("BM_KinIkGlobal/" + f.name).c_str(), BM_KinIkGlobal, f.name)->Iterations(kIkCases);
  }
  return 0;
}();
BENCHMARK(BM_DeltaFkSmallMove);
BENCHMARK(BM_DeltaFkSamePose);

}  // namespace
}  // namespace vantor
