#pragma once
// Getting work back onto the engine's thread: host commands answer on worker threads and post
// their continuation here. The studio posts into its event loop; tests and the headless tool use a
// QueueExecutor and drain it.
#include <functional>

namespace vantor {

class Executor {
public:
  virtual ~Executor() = default;
  // Safe to call from any thread; the task runs later on the engine's thread, in posting order.
  virtual void post(std::function<void()> task) = 0;
};

}  // namespace vantor
