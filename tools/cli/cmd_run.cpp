// vantor-cli run PROGRAM (--builtin ID | --robot FILE)... or run --station FILE: runs a program headless at a fixed frame
// time on a station of robots at home, as the main loop steps it (program, controller, the other
// robots, the scene objects and the cell logic), and reports how it ended, how long it ran, its
// console lines, the protective stops, the compile errors, every scene object at the end and the
// digital inputs and outputs at the end; --signals writes the signal recorder's CSV of the whole run.
#include "engine/app/engine.h"
#include "engine/app/headless_run.h"
#include "engine/core/bus_events.h"
#include "engine/core/error.h"
#include "engine/core/number_format.h"
#include "engine/core/queue_executor.h"
#include "engine/motion/rec_signals.h"
#include "tools/cli/check_arg.h"
#include "tools/cli/kin_args.h"
#include "tools/cli/command.h"
#include "tools/cli/program_input.h"
#include "tools/cli/robot_args.h"
#include "tools/cli/run_video.h"
#include "tools/cli/station_args.h"
#include "tools/cli/station_host.h"

namespace vantor::cli {
namespace {

// The station file's robots, scene and work objects, its active robot with its program.
RobotInstance& openStation(Engine& e, QueueExecutor& executor, const std::string& path) {
  return openStationData(e, executor, stationData(readJsonFile(path)), path);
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
  HeadlessRunOptions options{dt, maxTime, override, args.has("loop")};

  std::unique_ptr<AtomicFile> csv = openTraceCsv(args, *rb, "t,line,x,y,z");
  // The recorder runs from the first frame to the last, keeping every sample.
  const bool signals = args.has("signals");
  if (signals) {
    e.rec.max = 0;
    e.rec.clear();
    e.rec.toggle();
  }
  std::unique_ptr<RunVideo> video = RunVideo::open(args, e, *rb);
  HeadlessRun result = runHeadless(e, options, [&](double t) {
    if (signals) e.rec.push(e.ctl.simTime);
    if (video) video->frame(t);
    if (!csv) return;
    // Lines are counted from 1, as in the editor and in the messages; 0 when none is running.
    const V3 p = M4::getTranslation(rb->tcp(e.ctl.ref.q));
    std::ostream& row = csv->out();
    row << nf(t) << ',' << e.exec.line + 1 << ',' << nf(p.x) << ',' << nf(p.y) << ',' << nf(p.z);
    for (double q : e.ctl.ref.q) row << ',' << nf(q);
    row << '\n';
  });
  if (csv) csv->commit();
  if (signals) {
    AtomicFile file(args.value("signals"));
    file.out() << recCsv(e.rec);
    file.commit();
  }
  const nlohmann::ordered_json recorded = video ? video->finish() : nlohmann::ordered_json();
  nlohmann::ordered_json log = nlohmann::ordered_json::array();
  for (const HeadlessLogLine& l : result.log) log.push_back({{"t", l.t}, {"level", l.level}, {"msg", l.msg}});
  nlohmann::ordered_json errors = nlohmann::ordered_json::array();
  for (const CompileError& err : e.exec.compiled.errors) errors.push_back({{"line", err.line + 1}, {"msg", err.msg}});
  nlohmann::ordered_json j{{"state", result.state},
                           {"cycleTime", result.cycleTime},
                           {"log", log},
                           {"stops", result.stops},
                           {"errors", errors},
                           {"scene", sceneAtEnd(e)},
                           {"io", ioAtEnd(e)}};
  if (video) j["record"] = recorded;
  printJson(out, j);
  return result.finished() ? 0 : 1;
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
  o.push_back({"record", "OUT.mp4", "draw the run offscreen and encode it as a video (MP4 H.264 where available)"});
  o.push_back({"fps", "N", "--record: video frames a second, 1 … 120 (default 30)"});
  o.push_back({"size", "WxH", "--record: picture size in pixels (default 1280x720)"});
  o.push_back({"quality", "Q", "--record: low, medium or high bit rate (default high)"});
  o.push_back({"signals", "FILE", "write the signal recorder's CSV of the whole run (t_s, joint positions, velocities, accelerations, efforts, references, TCP)"});
  return o;
}

const CommandRegistration registration(
    {"run", std::string("(PROGRAM ") + kStationUsage + " | --station FILE) [--dt S] [--max-time S] [--override X] [--loop] [--check LIST] [--csv FILE] [--signals FILE] [--record OUT.mp4 [--fps N] [--size WxH] [--quality Q]]",
     "run a program (.program.json, .txt or .mod) headless on robots at home", options(), run});

}  // namespace
}  // namespace vantor::cli
