#pragma once
// A value behind its own lock that, like a poisoned lock, refuses every later use once a task
// failed while holding it: the value may be half-changed, so nobody reads it again.
#include <exception>
#include <mutex>
#include <utility>

#include "engine/core/error.h"

namespace vantor {

template <class T>
class Guarded {
public:
  // Runs fn(value) under the lock and answers its result. Throws vantor::Error "poisoned lock:
  // another task failed inside" when an earlier fn threw; fn's own exception poisons the lock and
  // goes on to the caller.
  template <class Fn>
  auto with(Fn&& fn) {
    std::lock_guard lock(mutex_);
    if (poisoned_) throw Error("poisoned lock: another task failed inside");
    try {
      return std::forward<Fn>(fn)(value_);
    } catch (...) {
      poisoned_ = true;
      throw;
    }
  }

private:
  std::mutex mutex_;
  bool poisoned_ = false;
  T value_{};
};

}  // namespace vantor
