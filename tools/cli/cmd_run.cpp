// vantor-cli run PROGRAM (--builtin ID | --robot FILE)...: runs a program headless at a fixed frame
// time on a station of robots at home, as the main loop steps it (program, controller, the other
// robots, the scene objects), and reports how it ended, how long it ran, its console lines, the
// protective stops and the compile errors.
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "engine/app/engine.h"
#include "engine/core/bus_events.h"
#include "engine/core/error.h"
#include "engine/core/number_format.h"
#include "engine/program/program_record.h"
#include "tools/cli/check_arg.h"
#include "tools/cli/command.h"
#include "tools/cli/kin_args.h"
#include "tools/cli/robot_args.h"
#include "tools/cli/robot_input.h"
#include "tools/cli/station_args.h"

namespace vantor::cli {
namespace {

double numberOption(const Args& args, const std::string& name, double fallback, double lo, double hi) {
  if (!args.has(name)) return fallback;
  const std::string& text = args.value(name);
  char* end = nullptr;
  const double v = std::strtod(text.c_str(), &end);
  if (end == text.c_str() || *end != 0 || !(v >= lo && v <= hi))
    throw UsageError("--" + name + " must be a number from " + nf(lo) + " to " + nf(hi));
  return v;
}

struct ProgramFile {
  RecordLoad record;
  std::vector<WorkObject> wobjs;  // the work objects the file was saved with, as fixed frames
};

V3 triple(const nlohmann::ordered_json& o, const char* key) {
  const auto it = o.find(key);
  if (it == o.end() || !it->is_array() || it->size() != 3) return {};
  for (const auto& v : *it)
    if (!v.is_number()) return {};
  return {(*it)[0].get<double>(), (*it)[1].get<double>(), (*it)[2].get<double>()};
}

// The program text, targets and work objects of a program file (.program.json, .txt or .mod).
ProgramFile readProgram(const std::string& file) {
  auto opened = openProgramFile(std::filesystem::path(file).filename().string(), readFileText(file));
  if (auto* plain = std::get_if<std::string>(&opened)) return {{std::move(*plain), std::nullopt, false}, {}};
  const nlohmann::ordered_json& o = std::get<nlohmann::ordered_json>(opened);
  ProgramFile out{readRecord(o), {}};
  if (auto f = o.find("frames"); f != o.end() && f->is_array()) {
    for (const auto& w : *f) {
      if (!w.is_object() || !w.contains("name") || !w["name"].is_string()) continue;
      WorkObject u;
      u.name = w["name"].get<std::string>();
      u.xyz = triple(w, "xyz");
      u.rpy = triple(w, "rpy");
      out.wobjs.push_back(std::move(u));
    }
  }
  return out;
}

Targets readTargets(const std::string& file) {
  nlohmann::json j;
  try {
    j = readJsonFile(file);
  } catch (const UsageError& e) {
    throw Error(e.what());
  }
  if (!j.is_array()) throw Error(file + " must hold a JSON array of targets");
  return targetsFromJson(j);
}

int run(const Args& args, std::ostream& out) {
  args.expectPositional(1, "PROGRAM");
  const double dt = numberOption(args, "dt", 0.0166, 0.001, 0.05);
  const double maxTime = numberOption(args, "max-time", 600, 0, 1e6);
  ProgramFile file = readProgram(args.positional[0]);
  RecordLoad& prog = file.record;
  if (args.has("targets")) prog.targets = readTargets(args.value("targets"));

  Engine e;
  RobotInstance* rb = &setupStation(e, args);
  applyCheckOption(args, e);
  e.program.text = prog.text.value_or("");
  e.program.targets = prog.targets.value_or(Targets{});
  e.program.loop = prog.loop || args.has("loop");
  e.frames.user = std::move(file.wobjs);

  double t = 0;
  nlohmann::ordered_json log = nlohmann::ordered_json::array(), stops = nlohmann::ordered_json::array();
  Subscription onLog = e.bus.on(ev::log, [&](const BusArgs& a) {
    const LogRecord& r = a.get<LogRecord>(0);
    log.push_back({{"t", t}, {"level", std::string(levelName(r.level))}, {"msg", r.msg}});
  });
  Subscription onState = onProtectiveStop(e, [&](std::string msg) { stops.push_back(std::move(msg)); });

  std::ofstream csv = openTraceCsv(args, *rb, "t,line,x,y,z");

  e.exec.run(false);
  while (e.exec.state == RunState::running && t < maxTime) {
    e.exec.update(dt);
    e.ctl.update(dt);
    if (e.steps.afterUpdate) e.steps.afterUpdate(dt);
    if (e.steps.sceneObjs) e.steps.sceneObjs(dt);
    t += dt;
    if (csv) {
      const V3 p = M4::getTranslation(rb->tcp(e.ctl.ref.q));
      csv << nf(t) << ',' << e.exec.line << ',' << nf(p.x) << ',' << nf(p.y) << ',' << nf(p.z);
      for (double q : e.ctl.ref.q) csv << ',' << nf(q);
      csv << '\n';
    }
  }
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
  printJson(out, nlohmann::ordered_json{
                     {"state", state}, {"cycleTime", t}, {"log", log}, {"stops", stops}, {"errors", errors}});
  return finished ? 0 : 1;
}

std::vector<OptionSpec> options() {
  std::vector<OptionSpec> o = stationOptions();
  o.push_back({"targets", "FILE", "a JSON array of targets (a program record's targets), replacing the file's"});
  o.push_back({"dt", "S", "frame time in seconds, 0.001 … 0.05 (default 0.0166)"});
  o.push_back({"max-time", "S", "simulated seconds before a running program is stopped (default 600)"});
  o.push_back({"loop", "", "start again from the first line when the program ends"});
  o.push_back(checkOption());
  o.push_back({"csv", "FILE", "write one row per frame: t, program line, TCP x, y, z, then every joint"});
  return o;
}

const CommandRegistration registration({"run",
                                        std::string("PROGRAM ") + kStationUsage +
                                            " [--targets FILE] [--dt S] [--max-time S] [--loop] [--check LIST] [--csv FILE]",
                                        "run a program (.program.json, .txt or .mod) headless on robots at home",
                                        options(), run});

}  // namespace
}  // namespace vantor::cli
