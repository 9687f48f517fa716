// The TCP path the program will follow: the program walked without running anything outside it,
// its moves planned one after another with the fly-by corners the chain would make.
#include "engine/core/error.h"
#include "engine/motion/corner.h"
#include "engine/motion/planner.h"
#include "engine/program/execution.h"
#include "engine/program/program_context.h"
#include "engine/program/run_env.h"

namespace vantor {
namespace {

// Points added per piece. A straight line needs only its end, since its start is already the last
// point of the path.
constexpr int kCornerSamples = 16, kJointSamples = 24, kArcSamples = 32, kLineSamples = 1;

// A move found by the walk and planned later. vars is a copy taken when the walk reached it, so a
// move inside a loop is planned with the values of its own pass and not with the final ones.
struct WalkedMove {
  int pc;
  std::vector<double> vars;
  bool fromStop;  // a stop lies between it and the move before
};

// Collects points and the pieces that index them. Neighbouring pieces share a point: each begins
// at the index of the last point so far, so start must be called before the first piece.
class PathBuilder {
public:
  explicit PathBuilder(const RobotInstance& rb) : rb_(rb) {}

  void start(const V3& p) { out.points.push_back(p); }

  void segment(const Segment& s, double u0, double u1, std::vector<int> lines) {
    const int n = s.path == SegPath::joint ? kJointSamples : s.path == SegPath::arc ? kArcSamples : kLineSamples;
    const int from = last();
    // i starts at 1 because the point at u0 is already in the list.
    for (int i = 1; i <= n; ++i) out.points.push_back(s.tcp(u0 + (u1 - u0) * i / n));
    out.pieces.push_back({std::move(lines), from, last()});
  }

  void corner(const Corner& c, std::vector<int> lines) {
    const int from = last();
    std::vector<double> g(c.P0.size());
    for (int i = 1; i <= kCornerSamples; ++i) {
      c.point(static_cast<double>(i) / kCornerSamples, g);
      // A joint corner yields joint values, which need the robot's kinematics to become a TCP
      // position; otherwise the first three values are the position itself.
      out.points.push_back(c.joint ? M4::getTranslation(rb_.tcp(g)) : V3{g[0], g[1], g[2]});
    }
    out.pieces.push_back({std::move(lines), from, last()});
  }

  PathPreview out;

private:
  int last() const { return static_cast<int>(out.points.size()) - 1; }
  const RobotInstance& rb_;
};

}  // namespace

std::optional<PathPreview> Execution::previewPath() {
  if (!e.ctl.rb) return std::nullopt;
  // The current text is compiled here, so edits show in the preview without a run; a text with
  // errors has none.
  const Compiled c = compile(e.program.text, compileEnv());
  if (!c.errors.empty()) return std::nullopt;
  ExecContext self{e.ctl.rb->id, e.ctl.rb->name, e.ctl.rb, &e.ctl, &e.program.targets, true, {}};
  ExecContext* saved = cx;
  cx = &self;
  // Puts cx back on every way out, exceptions included. It is declared after self and so destroyed
  // before it, which keeps cx from pointing at a dead context.
  struct Restore {
    ExecContext*& cx;
    ExecContext* saved;
    ~Restore() { cx = saved; }
  } restore{cx, saved};

  // 1. The walk.
  std::vector<WalkedMove> moves;
  std::vector<double> vs(c.vars.size(), 0);
  std::vector<int> stack;
  bool stop = false;
  const int n = static_cast<int>(c.code.size());
  try {
    int pc = 0;
    // The two limits end programs that loop for ever: maxSteps those without moves,
    // maxPreviewMoves those with them.
    for (int steps = 0; steps < maxSteps && pc < n && static_cast<int>(moves.size()) < maxPreviewMoves; ++steps) {
      const Ins& ins = c.code[pc];
      if (ins.op == Op::stop || ins.op == Op::end) break;
      if (ins.op == Op::robot) {
        const ins::Robot& head = ins.as<ins::Robot>();
        std::vector<ProgramRobot> robots = compileEnv().robots;
        RobotMatch m = robotByName(head.robot, robots);
        // Another robot's block is jumped over, but it counts as a stop, so no corner is made
        // across it.
        if (m.robot && robots[*m.robot].key != self.key) {
          pc = head.end;
          stop = true;
          continue;
        }
        ++pc;
      } else if (ins.op == Op::endrobot) {
        ++pc;
      } else if (isInstant(ins)) {
        if (!stepInstant(ins, pc, stack, vs, false)) break;
      } else if (isMove(ins)) {
        moves.push_back({pc, vs, stop});
        stop = false;
        ++pc;
      } else {
        // Anything neither instant nor a move breaks the chain: the next move starts from rest.
        stop = true;
        ++pc;
      }
    }
  } catch (const Error&) {
    // The walk ends at the error; what came before is still shown.
  }
  // The first move only gives the point where the path begins, so it takes a second one to draw
  // anything.
  if (moves.size() < 2) return std::nullopt;

  // 2. and 3. The segments, from the first move's target on.
  const RobotInstance& rb = *e.ctl.rb;
  PathBuilder path(rb);
  auto segOf = [&](const WalkedMove& m, const SegStart& from) -> SegPtr {
    RunEnv env(m.vars, e.io, &self);
    std::string err;
    try {
      return segFor(c.code[m.pc], from, env, self, err);
    } catch (const Error&) {
      return nullptr;
    }
  };
  const Ins& first = c.code[moves[0].pc];
  SegStart end;
  SegPtr prev;
  if (first.op == Op::home) {
    end = {rb.home, rb.tcp(rb.home)};
  } else {
    // Joint moves are planned from home, so the starting point does not depend on where the robot
    // stands now.
    const SegStart from = first.op == Op::moveabsj || first.op == Op::joint ? SegStart{rb.home, rb.tcp(rb.home)}
                                                                            : here(e.ctl);
    SegPtr s = segOf(moves[0], from);
    if (!s) return std::nullopt;
    end = {s->q1, s->M1};
  }
  path.start(M4::getTranslation(rb.tcp(end.q)));

  struct Pending {
    SegPtr seg;
    double u0 = 0;
    int line = 0;
    double zone = 0;
  };
  // A move is held back until the next one is planned, because a corner between them cuts off its
  // end. With u0 at 0.2 from the corner before and uA at 0.8, the piece from 0.2 to 0.8 is drawn,
  // then the corner, and the next move begins at uB.
  std::optional<Pending> pending;
  for (size_t k = 1; k < moves.size(); ++k) {
    const Ins& ins = c.code[moves[k].pc];
    SegPtr s = segOf(moves[k], end);
    if (!s) break;
    double u0 = 0;
    if (pending) {
      std::optional<CornerPlan> cp;
      if (pending->zone > 0 && !moves[k].fromStop) cp = makeCorner(pending->seg, s, pending->zone);
      // If the corner would begin before the previous one ended, say uA 0.5 with u0 0.6, it is
      // left out: the held move is drawn to its end and the next begins at 0.
      if (cp && cp->uA >= pending->u0) {
        // Corners that meet exactly leave nothing of the move between them.
        if (cp->uA > pending->u0) path.segment(*pending->seg, pending->u0, cp->uA, {pending->line});
        path.corner(*cp->piece.corner, {pending->line, ins.ln});
        u0 = cp->uB;
      } else {
        path.segment(*pending->seg, pending->u0, 1, {pending->line});
      }
    }
    pending = Pending{s, u0, ins.ln, zoneOf(ins)};
    // Planning goes on from the full end of the move, even where a corner cuts it short.
    end = {s->q1, s->M1};
  }
  if (pending) path.segment(*pending->seg, pending->u0, 1, {pending->line});
  if (path.out.points.size() < 2) return std::nullopt;
  return std::move(path.out);
}

}  // namespace vantor
