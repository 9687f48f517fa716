// Per-frame math: forward kinematics multiplies and converts matrices for every link of every robot
// each display frame, so these sit on the hot path. The hand-unrolled float product is the yardstick
// for M4::multiply (which accumulates in double).
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "engine/core/math.h"

namespace vantor {
namespace {

// Must stay a power of two, because the loops wrap their index with & (kPool - 1): after 63 comes
// 64 & 63 = 0.
constexpr int kPool = 64;  // inputs cycle through a pool so nothing is folded at compile time

// The fixed seed gives the same pool on every run, so the multiply benchmark and its float
// reference work on the same pairs of matrices.
std::vector<M4> rigidPool() {
  std::mt19937 rng(1234);
  std::uniform_real_distribution<double> u(-3, 3);
  std::vector<M4> pool;
  for (int i = 0; i < kPool; ++i) pool.push_back(poseMat({u(rng), u(rng), u(rng)}, {u(rng), u(rng), u(rng)}));
  return pool;
}

// The reference: a plain float product, fully unrolled, behind a call like M4::multiply.
[[gnu::noinline]] M4 floatProduct(const M4& a, const M4& b) {
  const float* x = a.m.data();
  const float* y = b.m.data();
  M4 r;
  float* o = r.m.data();
  for (int c = 0; c < 4; ++c) {
    // Storage is read column by column: element (row, col) sits at col * 4 + row. Column c of the
    // result is the sum of a's four columns weighted by b0 to b3, so o[13] (c = 3, row 1) is
    // x[1]·y[12] + x[5]·y[13] + x[9]·y[14] + x[13]·y[15].
    const float b0 = y[c * 4], b1 = y[c * 4 + 1], b2 = y[c * 4 + 2], b3 = y[c * 4 + 3];
    o[c * 4 + 0] = x[0] * b0 + x[4] * b1 + x[8] * b2 + x[12] * b3;
    o[c * 4 + 1] = x[1] * b0 + x[5] * b1 + x[9] * b2 + x[13] * b3;
    o[c * 4 + 2] = x[2] * b0 + x[6] * b1 + x[10] * b2 + x[14] * b3;
    o[c * 4 + 3] = x[3] * b0 + x[7] * b1 + x[11] * b2 + x[15] * b3;
  }
  return r;
}

void BM_M4Multiply(benchmark::State& state) {
  std::vector<M4> pool = rigidPool();
  int i = 0;
  for (auto _ : state) {
    M4 r = M4::multiply(pool[i], pool[(i + 1) & (kPool - 1)]);
    benchmark::DoNotOptimize(r);
    i = (i + 1) & (kPool - 1);
  }
}
BENCHMARK(BM_M4Multiply);

void BM_FloatProductReference(benchmark::State& state) {
  std::vector<M4> pool = rigidPool();
  int i = 0;
  for (auto _ : state) {
    M4 r = floatProduct(pool[i], pool[(i + 1) & (kPool - 1)]);
    benchmark::DoNotOptimize(r);
    i = (i + 1) & (kPool - 1);
  }
}
BENCHMARK(BM_FloatProductReference);

void BM_PoseMat(benchmark::State& state) {
  std::mt19937 rng(99);
  std::uniform_real_distribution<double> u(-3, 3);
  std::vector<Pose> poses;
  // The poses are drawn before the loop, so the random generator adds nothing to the measured
  // time.
  for (int k = 0; k < kPool; ++k) poses.push_back({{u(rng), u(rng), u(rng)}, {u(rng), u(rng), u(rng)}});
  int i = 0;
  for (auto _ : state) {
    M4 r = poseMat(poses[i]);
    benchmark::DoNotOptimize(r);
    i = (i + 1) & (kPool - 1);
  }
}
BENCHMARK(BM_PoseMat);

void BM_MatToRpy(benchmark::State& state) {
  std::vector<M4> pool = rigidPool();
  int i = 0;
  for (auto _ : state) {
    V3 r = matToRpy(pool[i]);
    benchmark::DoNotOptimize(r);
    i = (i + 1) & (kPool - 1);
  }
}
BENCHMARK(BM_MatToRpy);

void BM_RotVec(benchmark::State& state) {
  std::vector<M4> pool = rigidPool();
  int i = 0;
  for (auto _ : state) {
    V3 r = rotVec(pool[i]);
    benchmark::DoNotOptimize(r);
    i = (i + 1) & (kPool - 1);
  }
}
BENCHMARK(BM_RotVec);

void BM_QSlerp(benchmark::State& state) {
  std::vector<M4> pool = rigidPool();
  std::vector<Q> qs;
  // Converting to quaternions here keeps fromMat4 out of the timing; the loop then measures slerp
  // alone, between neighbours in the pool.
  for (const M4& m : pool) qs.push_back(Q::fromMat4(m));
  int i = 0;
  double t = 0.37;
  for (auto _ : state) {
    Q r = Q::slerp(qs[i], qs[(i + 1) & (kPool - 1)], t);
    benchmark::DoNotOptimize(r);
    i = (i + 1) & (kPool - 1);
  }
}
BENCHMARK(BM_QSlerp);

void BM_GMInverse6(benchmark::State& state) {
  constexpr int n = 6;
  std::mt19937 rng(5);
  std::uniform_real_distribution<double> u(-1, 1);
  // The pool's matrices lie back to back, 36 values each, so matrix 63 covers a[2268] to a[2303].
  // The result and scratch buffers are allocated once and reused, which keeps allocation by this
  // function out of the loop.
  std::vector<double> a(kPool * n * n), out(n * n), work(n * n);
  for (double& v : a) v = u(rng);
  int i = 0;
  for (auto _ : state) {
    GM::inverse(std::span<const double>(a).subspan(static_cast<size_t>(i) * n * n, n * n), n, out, work);
    benchmark::DoNotOptimize(out.data());
    // DoNotOptimize above only holds the pointer; this makes the compiler treat the values written
    // through it as used.
    benchmark::ClobberMemory();
    i = (i + 1) & (kPool - 1);
  }
}
BENCHMARK(BM_GMInverse6);

}  // namespace
}  // namespace vantor
