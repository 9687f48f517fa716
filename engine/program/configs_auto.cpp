// Auto configuration: a shortest-path search over the configurations the arm can be in after each
// move of a path. Joint moves may pick any configuration of their target; linear and circular
// moves must be followed from the configuration before them; the cheapest way through wins.
#include <algorithm>
#include <cmath>
#include <map>

#include "engine/core/bus_events.h"
#include "engine/core/error.h"
#include "engine/motion/planner.h"
#include "engine/program/configs.h"
#include "engine/program/path_text.h"
#include "engine/program/paths.h"
#include "engine/program/program_context.h"
#include "engine/program/run_env.h"
#include "engine/program/target_pose.h"

namespace vantor {
namespace {

// A posture the arm can have after one move, with the cost of the cheapest way found to it. pred
// is -1 where no earlier layer exists.
struct State {
  std::vector<double> q;
  double cost = 0;
  int pred = -1;  // index into the previous layer
};

// A small penalty for joints far from zero, which steers the search away from full-turn copies: a
// joint at 4 rad costs 0.08, the same posture one turn back at -2.28 about 0.046.
double wound(const RobotInstance& rb, std::span<const double> q) {
  double s = 0;
  for (int d : rb.groupDofs()) s += std::abs(q[d]);
  return 0.02 * s;
}

// Other moves carry no named target here and are planned through segFor in autoConfigure.
bool toTarget(const Ins& ins) { return ins.op == Op::movej || ins.op == Op::movel || ins.op == Op::movec; }

std::string describe(const Ins& ins) {
  std::string out = "line " + std::to_string(ins.ln + 1) + " (" + std::string(opName(ins.op));
  if (toTarget(ins))
    for (const MoveTarget& t : ins.as<ins::Move>().tg) out += " " + t.name;
  return out + ")";
}

// Sorted by cost, one state per configuration, at most Configs::MAX.
std::vector<State> merged(const RobotInstance& rb, std::vector<State> states) {
  // Sorting comes first so that the cheapest of several equal postures is the one kept. Reordering
  // leaves pred valid, because it points into the layer before, which is already final.
  std::stable_sort(states.begin(), states.end(), [](const State& a, const State& b) { return a.cost < b.cost; });
  std::vector<State> out;
  for (State& s : states) {
    if (out.size() == Configs::MAX) break;
    if (std::any_of(out.begin(), out.end(), [&](const State& o) { return Configs::same(rb, o.q, s.q); })) continue;
    out.push_back(std::move(s));
  }
  return out;
}

std::string labelOf(const std::string& name) { return name.empty() || sameName(name, "main") ? "main" : name; }

}  // namespace

// Any compile error in the program stops this, even one outside the requested path, and the first
// one is reported. Instructions are picked by source line, so the moves of called routines are not
// included.
std::vector<Ins> Configs::moves(const std::string& name) {
  const Compiled c = compile(e_.program.text, e_.exec.compileEnv());
  if (!c.errors.empty()) throw Error(c.errors.front().msg);
  const Lines lines = splitLines(e_.program.text);
  const std::vector<ProcSpan> spans = procSpans(lines);
  const bool main = labelOf(name) == "main";
  std::optional<ProcSpan> span;
  if (!main) {
    span = procSpan(lines, name);
    if (!span) throw Error("No path called " + name);
  }
  // span is set whenever main is false, since an unknown path has thrown above.
  auto mine = [&](int ln) { return main ? inMain(spans, ln) : span->contains(ln); };
  std::vector<Ins> out;
  for (const Ins& ins : c.code) {
    // Filtering by line comes before the robot test, so a robot block in another path doesn't
    // block this one.
    if (!mine(ins.ln)) continue;
    if (ins.op == Op::robot)
      throw Error("robot = \xE2\x80\xA6 blocks run other robots: configure their paths on their own robot");
    if (isMove(ins)) out.push_back(ins);
  }
  return out;
}

// Removing postures that hit keeps find's order, which linear mode depends on when it takes the
// first candidate. The list can end up empty, which the caller reports as out of reach.
std::vector<Config> Configs::candidates(const RobotInstance& rb, const M4& T, const Target& t) {
  const std::vector<double> stored = storedQ(t, rb, e_.ctl.ref.q);
  std::vector<Config> all = find(rb, T, std::span<const double>(stored));
  std::erase_if(all, [](const Config& c) { return c.self; });
  return all;
}

// Builds one layer of states per move, front to back, each state remembering its cheapest
// predecessor, then walks back from the cheapest final state. Targets are written after the whole
// search has succeeded, so a failure leaves them as they were.
AutoResult Configs::autoConfigure(const std::string& name, std::string_view mode, AutoOptions o) {
  const std::string label = labelOf(name);
  AutoResult res;
  RobotInstance* rb = e_.ctl.rb;
  auto fail = [&](const std::string& msg) {
    res.error = msg;
    res.message = o.dry ? label + " can't be run: " + msg
                        : "Auto configuration of " + label + " failed: " + msg + ". Nothing was changed.";
    if (!o.batch) e_.toast.show(res.message, "error");
    return res;
  };
  if (!rb) return fail("no robot");
  // Any mode other than "all" behaves as linear.
  const bool linear = mode != "all";
  std::vector<Ins> list;
  try {
    list = moves(label == "main" ? "" : name);
  } catch (const Error& err) {
    return fail(err.what());
  }
  if (std::none_of(list.begin(), list.end(), toTarget)) return fail(label + " has no moves to targets");
  if (!o.batch) e_.log.info(std::string(o.dry ? "Checking " : "Configuring ") + label + "\xE2\x80\xA6");

  ExecContext cx{"", rb->name, rb, &e_.ctl, &e_.program.targets, true, {}};
  // The search doesn't execute assignments: every variable slot it hands to the environment holds
  // 0.
  const std::vector<double> vars(e_.exec.compiled.vars.size() + 64, 0.0);
  RunEnv env(vars, e_.io, &cx);
  DriveRobot drive(e_.ctl);
  const SegRobot robot = drive.robot();
  const std::vector<double> now = e_.ctl.ref.q;
  // Keeps repeated visits to a target from running the IK search again. The key includes the work
  // object and the pose to six decimals, so an offset visit gets its own entry.
  std::map<std::string, std::vector<Config>> cache;

  std::vector<std::vector<State>> layers;
  std::vector<std::string> passed;  // by move: the pose target it ends at, not through offs
  try {
    for (const Ins& ins : list) {
      const std::vector<State>* prev = layers.empty() ? nullptr : &layers.back();
      std::vector<State> next;
      std::string end;
      if (toTarget(ins)) {
        const ins::Move& m = ins.as<ins::Move>();
        const MoveTarget& mt = m.tg.back();
        const Target* t = tgt(e_.program.targets, mt.name);
        // The joints reached at an offset pose don't belong to the target itself, so such a move
        // leaves end empty and chooses nothing for it.
        if (t && t->pose && !mt.off) end = t->name;
        // A linear or circular move that opens the path is handled like a joint move, because
        // there is no earlier layer to follow it from.
        if (ins.op == Op::movej || !prev) {
          std::optional<M4> T = e_.exec.refPose(mt, m, env, cx);
          std::vector<Config> cands;
          if (T && t) {
            std::string key = t->name + "|" + (m.wobj ? *m.wobj : t->wobj);
            for (double v : T->m) key += "|" + std::to_string(v);
            auto it = cache.find(key);
            if (it == cache.end()) it = cache.emplace(key, candidates(*rb, *T, *t)).first;
            cands = it->second;
          }
          // Candidates are nearest first, so this leaves the collision-free one closest to the
          // stored joints. An opening MoveL or MoveC still keeps all of its candidates.
          if (linear && ins.op == Op::movej && cands.size() > 1) cands.resize(1);
          if (cands.empty()) throw Error(mt.name + " is out of reach (" + describe(ins) + ")");
          for (const Config& c : cands) {
            State s{c.q, 0, -1};
            if (!prev) {
              // The way from the current posture counts half, so where the arm happens to stand
              // weighs less than travel within the path.
              s.cost = 0.5 * dist(*rb, c.q, now) + wound(*rb, c.q);
            } else {
              s.cost = std::numeric_limits<double>::infinity();
              for (size_t k = 0; k < prev->size(); ++k) {
                // With previous costs 1.0 and 1.4 and distances 0.9 and 0.2, the totals before the
                // penalty are 1.9 and 1.6, so the second state becomes the predecessor although it
                // was dearer itself.
                const double cost = (*prev)[k].cost + dist(*rb, c.q, (*prev)[k].q) + wound(*rb, c.q);
                if (cost < s.cost) s = {c.q, cost, static_cast<int>(k)};
              }
            }
            next.push_back(std::move(s));
          }
        } else {
          // The end posture is not a free choice here: each earlier state leads to at most one new
          // state, and those that cannot follow the segment drop out. The move fails when none is
          // left.
          for (size_t k = 0; k < prev->size(); ++k) {
            const State& from = (*prev)[k];
            SegStart start{from.q, rb->tcp(from.q)};
            std::string err;
            SegOptions opt;
            SegPtr seg;
            if (ins.op == Op::movel) {
              std::optional<M4> T = e_.exec.refPose(mt, m, env, cx);
              if (T) seg = segL(robot, start, *T, opt, err);
            } else {
              std::optional<M4> via = e_.exec.refPose(m.tg.front(), m, env, cx);
              std::optional<M4> T = e_.exec.refPose(mt, m, env, cx);
              if (via && T) seg = segC(robot, start, *via, *T, opt, err);
            }
            if (!seg) continue;
            // The cost is the joint travel along the whole segment, not the difference between its
            // ends, so a detour of the joints is paid for.
            if (std::optional<Follow> f = follow(*rb, from.q, *seg))
              next.push_back({std::move(f->q), from.cost + f->travel, static_cast<int>(k)});
          }
          if (next.empty())
            throw Error("no configuration can run " + describe(ins) +
                        " from the moves before it (out of reach or through a singularity)");
        }
      } else {
        // Without an earlier layer, the current joints serve as the single start.
        const std::vector<State> fromNow{{now, 0, -1}};
        const std::vector<State>& froms = prev ? *prev : fromNow;
        for (size_t k = 0; k < froms.size(); ++k) {
          std::string err;
          SegPtr seg;
          try {
            // An error from one start rules out that start alone; the move fails if no start can
            // be planned.
            seg = e_.exec.segFor(ins, SegStart{froms[k].q, std::nullopt}, env, cx, err);
          } catch (const Error&) {
            seg = nullptr;
          }
          // Such a move passes the cost on unchanged. The current joints are not a layer, so a
          // state planned from them gets pred -1.
          if (seg) next.push_back({seg->q1, froms[k].cost, prev ? static_cast<int>(k) : -1});
        }
        if (next.empty()) throw Error(describe(ins) + " cannot be planned");
      }
      // passed must grow together with layers, because the walk back reads both with the same
      // index.
      layers.push_back(merged(*rb, std::move(next)));
      passed.push_back(end);
    }
  } catch (const Error& err) {
    return fail(err.what());
  }

  if (o.dry) {
    res.ok = true;
    res.message = label + ": every move can be reached";
    if (!o.batch) e_.toast.show(res.message, "ok");
    return res;
  }
  // The cheapest way back from the end: each pose target takes the joints of its first pass.
  std::map<std::string, std::vector<double>> chosen;
  // Merged layers are sorted by cost, so index 0 is the cheapest end. If its pred is 2, state 2 of
  // the layer before is read next. Going backwards, an earlier pass overwrites a later one in
  // chosen.
  int k = 0;
  for (int i = static_cast<int>(layers.size()) - 1; i >= 0; --i) {
    const State& s = layers[i][k];
    if (!passed[i].empty()) chosen[lowerName(passed[i])] = s.q;
    k = std::max(0, s.pred);
  }
  for (const Target& t : e_.program.targets) {
    auto it = chosen.find(lowerName(t.name));
    if (it == chosen.end()) continue;
    const std::vector<double> stored = storedQ(t, *rb, it->second);
    // A target that lacks a value for some planning-group joint counts as changed even if the
    // comparison finds it equal, so that its joints get written out in full.
    bool has = true;
    for (int d : rb->groupDofs()) has = has && t.q.get(rb->kin->dofs[d].name);
    if (has && same(*rb, stored, it->second)) continue;
    res.changed.push_back(t.name);
    // The old joints are saved before the loop below overwrites them.
    res.list.emplace_back(t.name, t.q);
  }
  for (const std::string& n : res.changed) {
    Target* t = tgt(e_.program.targets, n);
    const std::vector<double>& q = chosen[lowerName(n)];
    for (int d : rb->groupDofs()) t->q.set(rb->kin->dofs[d].name, q[d]);
  }
  res.ok = true;
  std::string names;
  for (const std::string& n : res.changed) names += (names.empty() ? "" : ", ") + n;
  res.message = label + ": configured. " + (res.changed.empty() ? "The configurations were already the best ones."
                                                                 : "New configuration for " + names + ".");
  if (!res.changed.empty()) e_.bus.emit(ev::programTargets);
  if (!o.batch) {
    // In a batch, undo is left alone because autoAll collects the lists of all its paths into one.
    undo = ConfigUndo{label, res.list};
    e_.toast.show(res.message, "ok");
  }
  return res;
}

// Runs main first, then the routines in the order procSpans gives them. Each run writes its
// targets at once, so later paths start from the joints chosen by earlier ones, and for a shared
// target the later choice stands.
AutoResult Configs::autoAll(std::string_view mode) {
  std::vector<std::string> labels{"main"};
  for (const ProcSpan& s : procSpans(splitLines(e_.program.text))) labels.push_back(s.name);
  AutoResult all;
  ConfigUndo done{"all paths", {}};
  size_t configured = 0;
  for (const std::string& label : labels) {
    // A main that only calls its paths, or a path of calls and waits, has nothing to configure.
    bool skip = false;
    // On an error skip stays false, so autoConfigure meets the same error and the batch stops with
    // its message.
    try {
      const std::vector<Ins> list = moves(label == "main" ? "" : label);
      skip = std::none_of(list.begin(), list.end(), toTarget);
    } catch (const Error&) {
      // Reported by the run below.
    }
    if (skip) continue;
    AutoResult r = autoConfigure(label, mode, {true, false});
    if (!r.ok) {
      all.error = r.error;
      all.message = "Auto configuration stopped at " + label + ": " + r.error + "." +
                    (configured ? " The paths before it were configured." : " Nothing was changed.");
      // Changes from the paths already configured stay in place, so they are offered for undo. If
      // there were none, the previous undo is kept.
      if (!done.list.empty()) undo = done;
      e_.toast.show(all.message, "error");
      return all;
    }
    ++configured;
    done.list.insert(done.list.end(), r.list.begin(), r.list.end());
    // A target changed by several paths is named once in the message.
    for (const std::string& n : r.changed)
      if (std::none_of(all.changed.begin(), all.changed.end(), [&](const std::string& c) { return sameName(c, n); }))
        all.changed.push_back(n);
  }
  all.ok = true;
  all.list = done.list;
  undo = done;
  std::string names;
  for (const std::string& n : all.changed) names += (names.empty() ? "" : ", ") + n;
  all.message = std::to_string(configured) + " path" + plural(configured) + " configured. " +
                (all.changed.empty() ? "The configurations were already the best ones."
                                     : "New configuration for " + names + ".");
  e_.toast.show(all.message, "ok");
  return all;
}

std::vector<MenuEntry> Configs::menu(const std::string& name) {
  const std::string label = labelOf(name);
  auto modes = [this](std::function<void(std::string_view)> run) {
    std::vector<MenuEntry> sub;
    // Each entry holds its own copy of run, and key views a string literal in MODES, so both
    // outlive this call.
    for (const ConfigMode& m : MODES) sub.push_back({std::string(m.label), [run, key = m.key] { run(key); }});
    return sub;
  };
  std::vector<MenuEntry> out;
  out.push_back({"Auto configuration", {}, modes([this, name](std::string_view m) { autoConfigure(name, m); })});
  out.push_back({"Auto configuration of all paths", {}, modes([this](std::string_view m) { autoAll(m); })});
  // An undo made for one path is offered in that path's menu, one for all paths in every menu.
  if (undo && (undo->path == label || undo->path == "all paths"))
    out.push_back({"Undo auto configuration", [this] { revert(); }});
  return out;
}

void Configs::revert() {
  if (!undo) return;
  // The whole joint map is put back, and targets that no longer exist are skipped.
  for (const auto& [name, q] : undo->list)
    if (Target* t = tgt(e_.program.targets, name)) t->q = q;
  // Copied first, because the reset destroys the path string that the message needs.
  const std::string label = undo->path;
  undo.reset();
  e_.bus.emit(ev::programTargets);
  e_.toast.show("Auto configuration of " + label + " undone", "ok");
}

}  // namespace vantor
