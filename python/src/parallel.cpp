/*
 * Splits an index range into jobs for one shared pool and blocks until the last has ended. The
 * caller runs the first range itself; each job counts `left` down under the mutex, and the first
 * failure is kept as text for the caller to throw.
 */
#include "python/src/parallel.h"

#include <condition_variable>
#include <exception>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>

#include "engine/core/error.h"
#include "engine/robot/worker_pool.h"

namespace vantor::py {
namespace {

// Never destroyed: joining threads while the interpreter shuts down would hang it.
WorkerPool& pool() {
  static WorkerPool* p = new WorkerPool(0);
  return *p;
}

// Below this many items a batch runs on the calling thread.
constexpr size_t kMinParallel = 64;

}  // namespace

void parallelFor(size_t n, const std::function<void(size_t, size_t)>& chunk) {
  if (n == 0) return;
  const size_t threads = pool().threads() + 1;
  if (n < kMinParallel || threads < 2) return chunk(0, n);
  // Aims at 32 items or more per job and at most four jobs per thread: 100 items on 8 threads give
  // min(3, 32) = 3 jobs, over [0, 33), [33, 66) and [66, 100).
  const size_t jobs = std::min(n / (kMinParallel / 2), threads * 4);
  std::mutex mutex;
  std::condition_variable done;
  size_t left = jobs;
  std::optional<std::string> error;
  auto runRange = [&](size_t j) {
    const size_t b = n * j / jobs, e = n * (j + 1) / jobs;
    std::optional<std::string> failed;
    try {
      chunk(b, e);
    } catch (const std::exception& ex) {
      failed = ex.what();
    } catch (...) {
      failed = "unknown error in a batch job";
    }
    std::lock_guard<std::mutex> lock(mutex);
    if (failed && !error) error = std::move(failed);
    // Notifying under the lock keeps the caller from waking and destroying `done`, a local of its
    // own, during the call.
    if (--left == 0) done.notify_all();
  };
  for (size_t j = 1; j < jobs; ++j) pool().run([&runRange, j] { runRange(j); });
  runRange(0);
  std::unique_lock<std::mutex> lock(mutex);
  done.wait(lock, [&] { return left == 0; });
  if (error) throw Error(*error);
}

}  // namespace vantor::py
