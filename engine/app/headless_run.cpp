/*
 * Runs a station's program at a fixed time step and gathers its log, stops and end state. Callers
 * first load the data through openStationData, which drains the executor until the station reports
 * completion, then pass the engine to runHeadless. Log lines and stop messages arrive through bus
 * subscriptions while the loop steps the modules.
 */
#include "engine/app/headless_run.h"

#include <chrono>
#include <optional>

#include "engine/core/bus_events.h"
#include "engine/core/dev_console.h"
#include "engine/core/error.h"

namespace vantor {

Subscription onProtectiveStop(Engine& e, std::function<void(std::string)> add) {
  return e.bus.on(ev::ctlState, [&e, add = std::move(add)](const BusArgs& a) {
    // Other state changes come through the same event, so the controller must be stopped and the
    // event must carry a message.
    if (e.ctl.state == CtlState::stopped && a.has(0)) add(a.get<std::string>(0));
  });
}

nlohmann::json stationData(const nlohmann::json& file) {
  // A top-level "format" marks the value as the document itself, even if it also has a "data"
  // member.
  if (file.is_object() && file.contains("data") && !file.contains("format")) return file["data"];
  return file;
}

void loadStationData(Engine& e, QueueExecutor& executor, const nlohmann::json& data, const std::string& what) {
  bool over = false;
  std::optional<std::string> error;
  e.station.loadData(data, [&](std::optional<std::string> err) {
    error = std::move(err);
    over = true;
  });
  if (!executor.runUntil([&] { return over; }, std::chrono::minutes(5)))
    throw Error(what + ": the station did not finish loading");
  if (error) throw Error(what + ": " + *error);
}

RobotInstance& openStationData(Engine& e, QueueExecutor& executor, const nlohmann::json& data, const std::string& what) {
  loadStationData(e, executor, data, what);
  for (LibraryEntry& en : e.library.entries)
    if (en.rb) en.rb->kin->seedRandom(1);
  RobotInstance* rb = e.library.active();
  if (!rb) throw Error(what + ": the station has no robot to run");
  return *rb;
}

HeadlessRun runHeadless(Engine& e, const HeadlessRunOptions& options, const std::function<void(double t)>& afterFrame) {
  HeadlessRun out;
  e.ctl.override = options.override;
  // The option can only switch looping on; a program already set to loop keeps doing so.
  e.program.loop = e.program.loop || options.loop;
  double t = 0;
  Subscription onLog = e.bus.on(ev::log, [&](const BusArgs& a) {
    const LogRecord& r = a.get<LogRecord>(0);
    out.log.push_back({t, std::string(levelName(r.level)), r.msg});
  });
  Subscription onState = onProtectiveStop(e, [&](std::string msg) { out.stops.push_back(std::move(msg)); });

  e.exec.run(false);
  // Time is tested before the step, so a run can pass maxTime by less than one frame: dt 0.0166
  // and maxTime 0.04 end at 0.0498.
  while (e.exec.state == RunState::running && t < options.maxTime) {
    e.exec.update(options.dt);
    e.ctl.update(options.dt);
    if (e.steps.afterUpdate) e.steps.afterUpdate(options.dt);
    if (e.steps.sceneObjs) e.steps.sceneObjs(options.dt);
    t += options.dt;
    if (afterFrame) afterFrame(t);
  }
  // Only a program that started and came to its end (or a stop instruction) is stopped here.
  const bool started = e.exec.compiled.errors.empty() && !out.log.empty();
  const bool finished = started && e.exec.state == RunState::stopped;
  out.state = finished ? "finished" : std::string(runStateName(e.exec.state));
  // Still running here means that time ran out. finished was settled before stopProg, so this stop
  // is not taken for a normal end.
  if (out.state == "running") {
    e.exec.stopProg();
    out.state = "stopped";
  }
  out.cycleTime = t;
  return out;
}

}  // namespace vantor
