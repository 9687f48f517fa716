#pragma once
// Waiting for the next display frame: long loaders continue from a callback there, so the progress
// they set is painted in between.
#include <cstddef>
#include <functional>
#include <vector>

namespace vantor {

class FrameWaiters {
public:
  // Runs then at the next display frame.
  void nextFrame(std::function<void()> then);

  // Called by the display frame. Runs the callbacks that were waiting when it began (those they
  // register wait for the following frame). Every callback runs even when one throws; the first
  // exception is rethrown afterwards for the frame to report.
  void runFrame();

  std::size_t waiting() const { return waiting_.size(); }

private:
  std::vector<std::function<void()>> waiting_;
};

}  // namespace vantor
