/*
 * Queues callbacks in registration order and runs each once, a batch per frame.
 */
#include "engine/core/next_frame.h"

#include <exception>
#include <utility>

namespace vantor {

void FrameWaiters::nextFrame(std::function<void()> then) { waiting_.push_back(std::move(then)); }

void FrameWaiters::runFrame() {
  // Emptying waiting_ first lets a callback register another without disturbing this loop.
  std::vector<std::function<void()>> due = std::exchange(waiting_, {});
  std::exception_ptr first;
  for (std::function<void()>& f : due) {
    try {
      f();
    } catch (...) {
      if (!first) first = std::current_exception();
    }
  }
  if (first) std::rethrow_exception(first);
}

}  // namespace vantor
