/*
 * Measures from construction on the steady clock until set() switches it, for good, to a stored
 * value.
 */
#include "engine/core/clock.h"

namespace vantor {

Clock::Clock() : start_(std::chrono::steady_clock::now()) {}

double Clock::nowMs() const {
  if (manual_) return manualMs_;
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start_).count();
}

void Clock::set(double ms) {
  manual_ = true;
  manualMs_ = ms;
}

}  // namespace vantor
