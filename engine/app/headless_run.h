#pragma once
// Running a station's program without a window, as the main loop steps it (program, controller, the
// other robots, the scene objects and the cell logic) at a fixed frame time: what vantor-cli run and
// the Python module share.
#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/app/engine.h"
#include "engine/core/queue_executor.h"

namespace vantor {

// Calls add with each protective-stop message the controller announces, while the subscription lives.
Subscription onProtectiveStop(Engine& e, std::function<void(std::string)> add);

// A station file's data document: the "data" of a { meta, data } file, else the whole value.
nlohmann::json stationData(const nlohmann::json& file);

// Replaces e's state by the station data document and drains executor until it is loaded; vantor::Error,
// prefixed with what, when the document cannot be opened.
void loadStationData(Engine& e, QueueExecutor& executor, const nlohmann::json& data, const std::string& what);

// Loads the station data document as loadStationData does and seeds every
// robot's random source so runs repeat. Answers the active robot; vantor::Error, prefixed with what,
// when the document cannot be opened or has no robot to run.
RobotInstance& openStationData(Engine& e, QueueExecutor& executor, const nlohmann::json& data, const std::string& what);

struct HeadlessRunOptions {
  double dt = 0.0166;      // frame time, s
  double maxTime = 600;    // simulated seconds before a running program is stopped
  double override = 0.5;   // speed override
  bool loop = false;       // start again from the first line at the end
};

struct HeadlessLogLine {
  double t = 0;
  std::string level, msg;
};

struct HeadlessRun {
  // "finished" for a program that started and came to its end, "stopped" when max time ran out,
  // else the execution state's name.
  std::string state;
  double cycleTime = 0;
  std::vector<HeadlessLogLine> log;
  std::vector<std::string> stops;  // protective-stop messages
  bool finished() const { return state == "finished"; }
};

// Runs the active robot's program of e from its first line. afterFrame(t) is called after each frame,
// with the simulated time so far.
HeadlessRun runHeadless(Engine& e, const HeadlessRunOptions& options,
                        const std::function<void(double t)>& afterFrame = {});

}  // namespace vantor
