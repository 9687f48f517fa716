#pragma once
// The frame periods of the 3D view over a stretch of time, for `vantor --frames FILE`: one number in
// milliseconds a line, each the time from the frame before to a frame drawn while recording, so the
// real window's frame rate can be checked from outside.
#include <string>
#include <vector>

class QString;

namespace vantor {

class FrameTimes {
public:
  void start() { recording_ = true; }
  void stop() { recording_ = false; }
  // A frame was drawn ms after the one before it; kept while recording.
  void frame(double ms) {
    if (recording_) times_.push_back(ms);
  }
  const std::vector<double>& times() const { return times_; }

  // Writes the times whole or not at all; the message saying why not, else empty.
  std::string write(const QString& path) const;

private:
  bool recording_ = false;
  std::vector<double> times_;
};

}  // namespace vantor
