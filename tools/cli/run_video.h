#pragma once
// vantor-cli run --record: the frames of a headless run drawn offscreen at the video's own rate and
// encoded as they come, the file written when the run ends.
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "tools/cli/command.h"

namespace vantor {
struct Engine;
struct RobotInstance;
}  // namespace vantor

namespace vantor::cli {

class RunVideo {
public:
  // Null without --record.
  static std::unique_ptr<RunVideo> open(const Args& args, Engine& e, const RobotInstance& rb);
  ~RunVideo();

  // After a frame of the run at simulated time t: every video frame due by t shows this state.
  void frame(double t);
  // Encodes what is left and writes the file; answers what was written.
  nlohmann::ordered_json finish();

private:
  struct Impl;
  explicit RunVideo(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

}  // namespace vantor::cli
