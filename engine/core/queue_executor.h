#pragma once
// An Executor whose tasks wait in a thread-safe queue until the engine's thread runs them.
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>

#include "engine/core/executor.h"

namespace vantor {

class QueueExecutor : public Executor {
public:
  void post(std::function<void()> task) override;

  // Runs queued tasks on the calling thread, including those they post, until the queue is empty;
  // answers how many ran. A task that throws stops the drain; the rest stay queued.
  std::size_t drain();

  // Runs tasks as they arrive until done() holds (checked before each wait); false when timeout
  // passed first.
  bool runUntil(const std::function<bool()>& done,
                std::chrono::milliseconds timeout = std::chrono::milliseconds(10000));

  std::size_t pending() const;

private:
  // The next task, or an empty one when none is queued.
  std::function<void()> take();

  mutable std::mutex mutex_;
  std::condition_variable posted_;
  std::deque<std::function<void()>> tasks_;
};

}  // namespace vantor
