#pragma once
// The engine's clock: milliseconds since the engine started. It runs with the system's steady clock
// until a test (or a recorded run) sets it; from then on it moves only when told to.
#include <chrono>

namespace vantor {

class Clock {
public:
  Clock();

  double nowMs() const;
  double seconds() const { return nowMs() / 1000.0; }

  // Stops the clock at ms; later reads return it until the next set or advance.
  void set(double ms);
  void advance(double ms) { set(nowMs() + ms); }

private:
  std::chrono::steady_clock::time_point start_;
  bool manual_ = false;
  double manualMs_ = 0;
};

}  // namespace vantor
