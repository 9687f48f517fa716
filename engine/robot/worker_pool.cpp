/*
 * Runs queued jobs on a fixed set of threads: run() appends under the mutex and wakes one thread,
 * whose loop() takes the front job and runs it unlocked.
 */
#include "engine/robot/worker_pool.h"

#include <algorithm>

namespace vantor {

WorkerPool::WorkerPool(unsigned threads) {
  // hardware_concurrency may return 0 when unknown, which gives 1 thread; 8 gives 7, and 32 gives
  // 8.
  if (threads == 0) threads = std::clamp(std::thread::hardware_concurrency(), 2u, 9u) - 1;
  threads_.reserve(threads);
  for (unsigned i = 0; i < threads; ++i) threads_.emplace_back([this] { loop(); });
}

WorkerPool::~WorkerPool() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
    jobs_.clear();
  }
  wake_.notify_all();
  for (std::thread& t : threads_) t.join();
}

void WorkerPool::run(std::function<void()> job) {
  {
    std::lock_guard lock(mutex_);
    jobs_.push_back(std::move(job));
  }
  wake_.notify_one();
}

void WorkerPool::loop() {
  for (;;) {
    std::function<void()> job;
    {
      std::unique_lock lock(mutex_);
      wake_.wait(lock, [&] { return stopping_ || !jobs_.empty(); });
      // An empty queue here means stopping, since the wait otherwise ends only with a job.
      if (jobs_.empty()) return;
      job = std::move(jobs_.front());
      jobs_.pop_front();
    }
    job();
  }
}

}  // namespace vantor
