// vantor-cli run PROGRAM (--builtin ID | --robot FILE)... or run --station FILE: runs a program headless at a fixed frame
// time on a station of robots at home, as the main loop steps it (program, controller, the other
// robots, the scene objects and the cell logic), and reports how it ended, how long it ran, its
// console lines, the protective stops, the compile errors, every scene object at the end and the
// digital inputs and outputs at the end.
#include "engine/app/engine.h"
#include "engine/core/bus_events.h"
#include "engine/core/error.h"
#include "engine/core/number_format.h"
#include "engine/core/queue_executor.h"
#include "tools/cli/check_arg.h"
#include "tools/cli/kin_args.h"
#include "tools/cli/command.h"
#include "tools/cli/program_input.h"
#include "tools/cli/robot_args.h"
#include "tools/cli/station_args.h"
#include "tools/cli/station_host.h"

namespace vantor::cli {
namespace {

// The station file's robots, scene and work objects, its active robot with its program; every
// robot's random source seeded so runs repeat.
RobotInstance& openStation(Engine& e, QueueExecutor& executor, const std::string& path) {
  openStationFile(e, executor, path);
  for (LibraryEntry& en : e.library.entries)
    if (en.rb) en.rb->kin->seedRandom(1);
  RobotInstance* rb = e.library.active();
  if (!rb) throw Error(path + ": the station has no robot to run");
  return *rb;
}

// Every scene object as the program left it.
nlohmann::ordered_json sceneAtEnd(const Engine& e) {
  nlohmann::ordered_json a = nlohmann::ordered_json::array();
  for (const auto& o : e.sceneObjs.list)
    a.push_back({{"id", o->id},
                 {"name", o->name},
                 {"type", o->type},
                 {"xyz", {o->xyz.x, o->xyz.y, o->xyz.z}},
                 {"rpy", {o->rpy.x, o->rpy.y, o->rpy.z}},
                 {"held", o.get() == e.sceneObjs.held},
                 {"done", o->done}});
  return a;
}

nlohmann::ordered_json ioAtEnd(const Engine& e) {
  return {{"di", e.io.di}, {"do", e.io.dout}};
}

int run(const Args& args, std::ostream& out) {
  if (args.has("station")) {
    if (!args.positional.empty()) throw UsageError("give PROGRAM or --station FILE, not both");
  } else {
    args.expectPositional(1, "PROGRAM");
  }
  const double dt = numberOption(args, "dt", 0.0166, 0.001, 0.05);
  const double maxTime = numberOption(args, "max-time", 600, 0, 1e6);
  const double override = numberOption(args, "override", 0.5, 0.01, 1);
  QueueExecutor executor;
  Engine e({nullptr, nullptr, &executor});
  RobotInstance* rb = args.has("station") ? &openStation(e, executor, args.value("station"))
                                          : &setupStation(e, args, readProgramFile(args.positional[0]));
  applyCheckOption(args, e);
  e.ctl.override = override;
  e.program.loop = e.program.loop || args.has("loop");

  double t = 0;
  nlohmann::ordered_json log = nlohmann::ordered_json::array(), stops = nlohmann::ordered_json::array();
  Subscription onLog = e.bus.on(ev::log, [&](const BusArgs& a) {
    const LogRecord& r = a.get<LogRecord>(0);
    log.push_back({{"t", t}, {"level", std::string(levelName(r.level))}, {"msg", r.msg}});
  });
  Subscription onState = onProtectiveStop(e, [&](std::string msg) { stops.push_back(std::move(msg)); });

  std::unique_ptr<AtomicFile> csv = openTraceCsv(args, *rb, "t,line,x,y,z");

  e.exec.run(false);
  while (e.exec.state == RunState::running && t < maxTime) {
    e.exec.update(dt);
    e.ctl.update(dt);
    if (e.steps.afterUpdate) e.steps.afterUpdate(dt);
    if (e.steps.sceneObjs) e.steps.sceneObjs(dt);
    t += dt;
    if (csv) {
      // Lines are counted from 1, as in the editor and in the messages; 0 when none is running.
      const V3 p = M4::getTranslation(rb->tcp(e.ctl.ref.q));
      std::ostream& row = csv->out();
      row << nf(t) << ',' << e.exec.line + 1 << ',' << nf(p.x) << ',' << nf(p.y) << ',' << nf(p.z);
      for (double q : e.ctl.ref.q) row << ',' << nf(q);
      row << '\n';
    }
  }
  if (csv) csv->commit();
  // Only a program that started and came to its end (or a stop instruction) is stopped here.
  const bool started = e.exec.compiled.errors.empty() && !log.empty();
  const bool finished = started && e.exec.state == RunState::stopped;
  std::string state = finished ? "finished" : std::string(runStateName(e.exec.state));
  if (state == "running") {
    e.exec.stopProg();
    state = "stopped";
  }
  nlohmann::ordered_json errors = nlohmann::ordered_json::array();
  for (const CompileError& err : e.exec.compiled.errors) errors.push_back({{"line", err.line + 1}, {"msg", err.msg}});
  printJson(out, nlohmann::ordered_json{{"state", state},
                                        {"cycleTime", t},
                                        {"log", log},
                                        {"stops", stops},
                                        {"errors", errors},
                                        {"scene", sceneAtEnd(e)},
                                        {"io", ioAtEnd(e)}});
  return finished ? 0 : 1;
}

std::vector<OptionSpec> options() {
  std::vector<OptionSpec> o = stationOptions();
  o.push_back({"station", "FILE", "run the active robot's program of a station file, with its robots and scene"});
  o.push_back({"dt", "S", "frame time in seconds, 0.001 … 0.05 (default 0.0166)"});
  o.push_back({"max-time", "S", "simulated seconds before a running program is stopped (default 600)"});
  o.push_back({"override", "X", "speed override, 0.01 … 1 (default 0.5)"});
  o.push_back({"loop", "", "start again from the first line when the program ends"});
  o.push_back(checkOption());
  o.push_back({"csv", "FILE", "write one row per frame: t, program line (from 1), TCP x, y, z, then every joint"});
  return o;
}

const CommandRegistration registration(
    {"run", std::string("(PROGRAM ") + kStationUsage + " | --station FILE) [--dt S] [--max-time S] [--override X] [--loop] [--check LIST] [--csv FILE]",
     "run a program (.program.json, .txt or .mod) headless on robots at home", options(), run});

}  // namespace
}  // namespace vantor::cli
