#pragma once
// Rec: the active robot's joint signals, one sample per simulation frame once Start is pressed.
// The recording keeps the newest max samples (two minutes at 60 frames per second); a headless run
// lifts the cap to keep the whole run. Switching robots clears it. Samples live in a ring whose
// slots are reused, so a full recording allocates nothing per frame.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/bus.h"
#include "engine/core/vec3.h"

namespace vantor {

struct MotionContext;
class RobotInstance;

struct RecSample {
  double t = 0;  // simulated time, s
  std::vector<double> q, qd, qdd, tau, ref;
  V3 tcp;  // m, world
};

// The joints the samples were taken from: the active robot's at a clear or start, and again with
// the first sample after a clear (the robot may have changed in between).
struct RecJoints {
  std::vector<std::string> names;  // every joint, in the kinematics' order
  std::vector<bool> prismatic;
  std::vector<int> series;  // the plotted joints: planning group first, then the others, at most 8
};

class Rec {
public:
  static constexpr std::size_t MAX = 7200;  // 60 x 120

  // Becomes the main loop's recording step and clears on robot:loaded.
  explicit Rec(MotionContext& e);
  ~Rec();
  Rec(const Rec&) = delete;
  Rec& operator=(const Rec&) = delete;

  std::size_t max = MAX;  // 0: no cap
  bool paused = true;
  bool started = false;

  // One sample at simulated time t, unless paused or without an active robot.
  void push(double t);
  // Start, then Pause / Resume.
  void toggle();
  void clear();
  // What the start button reads: "Start", "Pause" or "Resume".
  std::string buttonLabel() const;

  std::size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  // Oldest first.
  const RecSample& at(std::size_t i) const { return ring_[(head_ + i) % ring_.size()]; }
  const RecSample& newest() const { return at(size_ - 1); }
  const RecJoints& joints() const { return joints_; }
  // Changes with every sample, clear and toggle: a view redraws only when it moved.
  std::uint64_t version() const { return version_; }

private:
  void capture(const RobotInstance& rb);
  MotionContext& e_;
  std::vector<RecSample> ring_;
  std::size_t head_ = 0, size_ = 0;
  RecJoints joints_;
  const RobotInstance* from_ = nullptr;
  std::uint64_t version_ = 0;
  ScopedSubscription onLoaded_;
};

// The plotted joints of a robot: planning group first, then the others, at most 8.
std::vector<int> seriesJoints(const RobotInstance& rb);

}  // namespace vantor
