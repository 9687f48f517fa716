/*
 * Carries tasks from posting threads to whichever thread calls drain or runUntil. The mutex guards
 * the queue alone: take moves one task out under it, and the task runs after it is released, so a
 * task may post more work without deadlock.
 */
#include "engine/core/queue_executor.h"

#include <utility>

namespace vantor {

void QueueExecutor::post(std::function<void()> task) {
  if (!task) return;
  {
    std::lock_guard lock(mutex_);
    tasks_.push_back(std::move(task));
  }
  posted_.notify_all();
}

std::function<void()> QueueExecutor::take() {
  std::lock_guard lock(mutex_);
  if (tasks_.empty()) return {};
  std::function<void()> task = std::move(tasks_.front());
  tasks_.pop_front();
  return task;
}

std::size_t QueueExecutor::drain() {
  std::size_t ran = 0;
  while (std::function<void()> task = take()) {
    task();
    ++ran;
  }
  return ran;
}

bool QueueExecutor::runUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  while (true) {
    drain();
    if (done()) return true;
    bool posted;
    {
      std::unique_lock lock(mutex_);
      // The predicate is checked before sleeping, so a task posted between drain and this wait is
      // not missed.
      posted = posted_.wait_until(lock, deadline, [this] { return !tasks_.empty(); });
    }
    // done() runs without the lock: it may look at the queue or post to it.
    if (!posted) return done();
  }
}

std::size_t QueueExecutor::pending() const {
  std::lock_guard lock(mutex_);
  return tasks_.size();
}

}  // namespace vantor
