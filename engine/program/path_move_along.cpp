// Moving the robot along one path's moves without running the program.
#include "engine/core/error.h"
#include "engine/motion/planner.h"
#include "engine/program/path_tools.h"
#include "engine/program/program_context.h"
#include "engine/program/run_env.h"

namespace vantor {

void PathTools::moveAlong(const std::string& name) {
  if (e_.exec.state != RunState::stopped) throw Error("Stop the program first");
  RobotInstance* rb = e_.ctl.rb;
  if (!rb) throw Error("No robot to move");
  const std::vector<Ins> list = e_.configs.moves(name);
  if (list.empty()) throw Error(label(name) + " has no moves");
  ExecContext cx{"", rb->name, rb, &e_.ctl, &e_.program.targets, true, {}};
  // Variables are not set outside a run: a move that needs one fails to plan and is named.
  const std::vector<double> vars(e_.exec.compiled.vars.size() + 64, 0.0);
  RunEnv env(vars, e_.io, &cx);
  // Each move is planned from where the one before it ends, all before the robot starts.
  std::vector<SegPtr> segs;
  SegStart from = here(e_.ctl);
  for (const Ins& ins : list) {
    std::string err;
    SegPtr seg;
    try {
      seg = e_.exec.segFor(ins, from, env, cx, err);
    } catch (const Error& x) {
      err = x.what();
    }
    if (!seg)
      throw Error(label(name) + ", line " + std::to_string(ins.ln + 1) + ": " +
                  (err.empty() ? "its target can't be placed" : err));
    from = SegStart{seg->q1, seg->M1};
    segs.push_back(std::move(seg));
  }
  if (!runSeg(e_.ctl, segs.front())) return;
  for (size_t i = 1; i < segs.size(); ++i)
    if (!queueSeg(e_.ctl, segs[i])) throw Error(label(name) + ": the moves after line " +
                                                std::to_string(list[i - 1].ln + 1) + " could not be queued");
  e_.toast.show("Moving along " + label(name), "ok");
}

}  // namespace vantor
