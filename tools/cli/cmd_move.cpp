// vantor-cli move (FILE | --builtin ID | --robot FILE) --moves F: runs a sequence of
// moves headless through the controller, each fly-by move queued behind the previous
// one the way program execution reads ahead, and reports how long it took, the
// protective stops and the peak joint speeds. A move refused or stopped exits 1, as
// a stopped run does.
#include <cmath>
#include <optional>

#include "engine/app/engine.h"
#include "engine/app/headless_run.h"
#include "engine/core/bus_events.h"
#include "engine/core/error.h"
#include "engine/core/number_format.h"
#include "engine/motion/planner.h"
#include "tools/cli/command.h"
#include "tools/cli/kin_args.h"
#include "tools/cli/robot_args.h"

namespace vantor::cli {
namespace {

constexpr double kMaxSimTime = 600;  // s of simulated time before the run is abandoned

// One entry of the moves file.
struct MoveSpec {
  std::string kind;  // "movej", "movel", "movec"
  std::optional<std::vector<double>> q;
  std::optional<M4> pose, via;
  SegOptions opt;
};

M4 poseOf(const nlohmann::json& j, const std::string& what) {
  if (!j.is_object() || !j.contains("xyz") || !j.contains("rpy"))
    throw Error(what + " must be an object with \"xyz\" and \"rpy\"");
  auto v = [&](const char* key) {
    std::vector<double> n = numbers(j[key], 3, what + "." + key);
    return V3{n[0], n[1], n[2]};
  };
  return poseMat(v("xyz"), v("rpy"));
}

std::optional<double> positive(const nlohmann::json& j, const char* key, const std::string& what) {
  if (!j.contains(key)) return std::nullopt;
  const nlohmann::json& v = j[key];
  if (!v.is_number() || !std::isfinite(v.get<double>()) || v.get<double>() < 0)
    throw Error(what + "." + key + " must be a number of at least 0");
  return v.get<double>();
}

std::vector<MoveSpec> readMoves(const std::string& path, size_t n) {
  nlohmann::json all;
  try {
    all = readJsonFile(path);
  } catch (const UsageError& e) {
    throw Error(e.what());
  }
  if (!all.is_array()) throw Error(path + " must hold a JSON array of moves");
  std::vector<MoveSpec> out;
  for (size_t i = 0; i < all.size(); ++i) {
    const nlohmann::json& m = all[i];
    const std::string what = "move " + std::to_string(i);
    if (!m.is_object() || !m.contains("kind") || !m["kind"].is_string()) throw Error(what + " needs a \"kind\"");
    MoveSpec s;
    s.kind = m["kind"].get<std::string>();
    try {
      if (s.kind == "movej" && m.contains("q")) {
        s.q = numbers(m["q"], n, what + ".q");
      } else if (s.kind == "movej" || s.kind == "movel" || s.kind == "movec") {
        if (!m.contains("pose")) throw Error(what + " needs a \"pose\"");
        s.pose = poseOf(m["pose"], what + ".pose");
        if (s.kind == "movec") {
          if (!m.contains("via")) throw Error(what + " needs a \"via\" pose");
          s.via = poseOf(m["via"], what + ".via");
        }
      } else {
        throw Error(what + ": unknown kind \"" + s.kind + "\" (movej, movel or movec)");
      }
    } catch (const UsageError& e) {
      throw Error(e.what());
    }
    s.opt.v = positive(m, "v", what);
    s.opt.w = positive(m, "w", what);
    s.opt.speed = positive(m, "speed", what);
    s.opt.zone = positive(m, "zone", what).value_or(0);
    s.opt.label = what;
    out.push_back(std::move(s));
  }
  return out;
}

// The move's segment from start; null with the controller's segErr set when it
// cannot be planned.
SegPtr segmentOf(Ctl& ctl, const MoveSpec& m, const SegStart& start) {
  if (m.kind == "movel") return segL(ctl, start, *m.pose, m.opt);
  if (m.kind == "movec") return segC(ctl, start, *m.via, *m.pose, m.opt);
  if (m.q) return segJ(ctl, start, *m.q, m.opt);
  // A joint move to a pose: solved from where the move starts, as programs
  // solve pose targets.
  const RobotInstance& rb = *ctl.rb;
  IkOptions io;
  io.maxIter = 200;
  IkResult r = rb.kin->ik(*m.pose, start.q, rb.toolMat(), io);
  if (!r.ok) {
    io.restarts = 16;
    r = rb.kin->ikGlobal(*m.pose, start.q, rb.toolMat(), io);
  }
  if (!r.ok) {
    ctl.segErr = m.opt.label + " is out of reach";
    return nullptr;
  }
  return segJ(ctl, start, r.q, m.opt);
}

// Issues the moves one after another: a fly-by move gets the next one queued
// behind it at once, as program execution reads ahead; a move counts as done
// when the chain has entered the next one, or, for a stop point, when the
// motion has finished.
class Runner {
public:
  Runner(Ctl& ctl, const std::vector<MoveSpec>& moves) : ctl_(ctl), moves_(moves) {}

  // The planning before one controller step; false once everything has run or a
  // stop ended it.
  bool plan() {
    if (ctl_.state == CtlState::stopped) return false;
    if (pre_ && segStarted(*pre_)) {
      cur_ = cur_ + 1;
      curSeg_ = std::move(pre_);
      pre_.reset();
      readAhead();
    }
    if (ctl_.motion) return true;
    size_t next = curSeg_ ? cur_ + 1 : 0;
    if (next >= moves_.size()) return false;
    SegPtr s = segmentOf(ctl_, moves_[next], here(ctl_));
    if (!s) {
      ctl_.protectiveStop(ctl_.segErr);
      return false;
    }
    if (!runSeg(ctl_, s)) return false;
    cur_ = next;
    curSeg_ = std::move(s);
    pre_.reset();
    readAhead();
    return true;
  }

private:
  // A planning error here is not reported: it comes up again when the move is
  // really reached.
  void readAhead() {
    if (curSeg_->zone <= 0 || cur_ + 1 >= moves_.size()) return;
    SegPtr next = segmentOf(ctl_, moves_[cur_ + 1], planEnd(ctl_));
    if (next && queueSeg(ctl_, next)) pre_ = std::move(next);
  }

  Ctl& ctl_;
  const std::vector<MoveSpec>& moves_;
  size_t cur_ = 0;
  SegPtr curSeg_, pre_;
};

int run(const Args& args, std::ostream& out) {
  const double dt = numberOption(args, "dt", 0.0166, 0.001, 0.05);
  const double override = numberOption(args, "override", 0.5, 0.01, 1);
  std::optional<CtlMode> mode = modeOf(args.value("mode", "position"));
  if (!mode) throw UsageError("--mode must be position, velocity or effort");
  std::unique_ptr<RobotInstance> rb = loadRobot(args, RobotFile::optionOrPositional);
  std::vector<MoveSpec> moves = readMoves(args.value("moves"), static_cast<size_t>(rb->kin->n));

  Engine e;
  rb->q = rb->home;
  e.ctl.attach(rb.get());
  e.ctl.override = override;
  e.ctl.controller = *mode;
  rb->kin->seedRandom(1);

  std::vector<std::string> stops;
  Subscription onState = onProtectiveStop(e, [&](std::string msg) { stops.push_back(std::move(msg)); });

  std::unique_ptr<AtomicFile> csv = openTraceCsv(args, *rb, "t,x,y,z");
  const int n = rb->kin->n;
  std::vector<double> peak(n, 0);
  size_t samples = 0;
  Runner runner(e.ctl, moves);
  while (runner.plan()) {
    if (e.ctl.simTime > kMaxSimTime) throw Error("the moves did not finish within 600 s of simulated time");
    e.ctl.update(dt);
    ++samples;
    for (int d = 0; d < n; ++d) peak[d] = std::max(peak[d], std::abs(rb->qd[d]));
    if (csv) {
      V3 p = M4::getTranslation(rb->tcp());
      std::ostream& row = csv->out();
      row << nf(e.ctl.simTime) << ',' << nf(p.x) << ',' << nf(p.y) << ',' << nf(p.z);
      for (int d = 0; d < n; ++d) row << ',' << nf(rb->q[d]);
      row << '\n';
    }
  }
  if (csv) csv->commit();

  nlohmann::ordered_json j;
  j["duration"] = e.ctl.simTime;
  j["stops"] = stops;
  nlohmann::ordered_json speeds = nlohmann::ordered_json::object();
  for (int d = 0; d < n; ++d) speeds[rb->kin->dofs[d].name] = peak[d];
  j["peakJointSpeed"] = speeds;
  j["samples"] = samples;
  printJson(out, j);
  return stops.empty() ? 0 : 1;
}

std::vector<OptionSpec> options() {
  std::vector<OptionSpec> o = loadedRobotOptions();
  o.push_back({"moves", "F",
               "JSON array of moves: {kind: movej|movel|movec, q | pose {xyz, rpy} | via + pose, v, w, zone, speed}"});
  o.push_back({"dt", "S", "frame time in seconds, 0.001 … 0.05 (default 0.0166)"});
  o.push_back({"override", "X", "speed override, 0.01 … 1 (default 0.5)"});
  o.push_back({"mode", "MODE", "control mode: position (default), velocity or effort"});
  o.push_back({"csv", "OUT", "write one row per frame: t, TCP x, y, z, then every joint"});
  return o;
}

const CommandRegistration registration({"move",
                                        std::string(kLoadedRobotUsage) +
                                            " --moves F [--dt S] [--override X] [--mode position|velocity|effort] "
                                            "[--csv OUT]",
                                        "run a sequence of moves headless from home and report duration, protective "
                                        "stops and peak joint speeds (exit 1 when a move is refused or stopped)",
                                        options(), run});

}  // namespace
}  // namespace vantor::cli
