// The motion segment of each kind of program move.
#include <cmath>
#include <numbers>

#include "engine/core/error.h"
#include "engine/core/number_format.h"
#include "engine/motion/planner.h"
#include "engine/program/execution.h"
#include "engine/program/program_context.h"
#include "engine/program/robot_lookup.h"
#include "engine/program/target_pose.h"
#include "engine/program/tokenizer.h"

namespace vantor {
namespace {

// The programmed TCP speed in m/s, or the default (mm/s).
double speedOf(const std::optional<Expr>& speed, double fallback, const ExprEnv& env) {
  if (!speed) return fallback / 1000;
  const double v = speed->eval(env);
  if (!(v > 0)) throw Error("speed must be above 0");
  return v / 1000;
}

// A number rounded to dp decimals, trailing zeros dropped.
std::string rounded(double v, int dp) {
  const double f = std::pow(10.0, dp);
  double r = std::round(v * f) / f;
  if (r == 0) r = 0;
  return nf(r);
}

const Target& targetOf(const MoveTarget& t, const ExecContext& cx) {
  const Target* found = cx.targets ? tgt(*cx.targets, t.name) : nullptr;
  if (!found) throw Error("unknown target " + inQuotes(t.name));
  return *found;
}

std::optional<std::string_view> wobjOf(const ins::Move& m) {
  if (m.wobj) return std::string_view(*m.wobj);
  return std::nullopt;
}

// The joint values of moveabsj / joint N from the start joints, checked against the limits.
std::vector<double> jointValues(const ins::JointMove& jm, const SegStart& start, const ExprEnv& env,
                                const RobotInstance& rb) {
  const Kin& kin = *rb.kin;
  std::vector<double> q = start.q;
  for (size_t k = 0; k < jm.vals.size(); ++k) {
    const int n = jm.axis > 0 ? jm.axis : static_cast<int>(k) + 1;
    const int d = jointDof(n, kin);
    const bool mm = kin.dofs[d].prismatic;
    const double v = jm.vals[k].eval(env);
    if (!std::isfinite(v)) throw Error("joint " + std::to_string(n) + ": not a number");
    const double scale = mm ? 1000 : 180 / std::numbers::pi;
    const auto [lo, hi] = kin.limits(d);
    const double value = v / scale;
    if (value < lo - 1e-9 || value > hi + 1e-9)
      throw Error("joint " + std::to_string(n) + " = " + rounded(v, 2) + (mm ? " mm" : "\xC2\xB0") +
                  " is outside its limits (" + rounded(lo * scale, 1) + " \xE2\x80\xA6 " + rounded(hi * scale, 1) +
                  ")");
    q[d] = value;
  }
  if (std::optional<std::string> why = kin.coupleWhy(q)) throw Error(*why);
  return q;
}

}  // namespace

std::optional<M4> Execution::refPose(const MoveTarget& mt, const ins::Move& m, const ExprEnv& env,
                                     const ExecContext& cx) const {
  const Target& t = targetOf(mt, cx);
  std::optional<M4> M = targetPose(t, wobjOf(m), e.frames, *cx.rb, cx.ctl->ref.q);
  if (!M || !mt.off) return M;
  const M4 W = e.frames.wobj(m.wobj ? *m.wobj : t.wobj).value_or(M4::identity());
  const V3 off{(*mt.off)[0].eval(env) / 1000, (*mt.off)[1].eval(env) / 1000, (*mt.off)[2].eval(env) / 1000};
  return withTranslation(*M, M4::getTranslation(*M) + M4::transformDirection(W, off));
}

void Execution::trackOpt(const ins::Move& m, const M4& target, const ExecContext& cx, SegOptions& opt) const {
  if (!cx.main || !tracking.connected) return;
  const std::string& name = m.wobj ? *m.wobj : targetOf(m.tg.front(), cx).wobj;
  const WorkObject* u = e.frames.byName(name);
  if (!u || !u->conv || !tracking.connected(u->name)) return;
  std::optional<M4> F = e.frames.wobj(u->name);
  if (!F) return;
  opt.track = u->name;
  opt.T1rel = matT(*F) * target;
}

SegPtr Execution::segFor(const Ins& ins, const SegStart& start, const ExprEnv& env, const ExecContext& cx,
                         std::string& err) const {
  RobotDrive& d = *cx.ctl;
  const RobotInstance& rb = *cx.rb;
  DriveRobot robot(d);
  SegOptions opt;
  opt.zone = zoneOf(ins);
  switch (ins.op) {
    case Op::movej: {
      const ins::Move& m = ins.as<ins::Move>();
      const MoveTarget& mt = m.tg.front();
      const Target& t = targetOf(mt, cx);
      opt.v = speedOf(m.speed, jointSpeed, env);
      opt.label = t.name;
      std::vector<double> q = storedQ(t, rb, start.q);
      if (t.pose || mt.off) {
        std::optional<M4> M = refPose(mt, m, env, cx);
        if (!M) return nullptr;
        IkOptions local;
        local.maxIter = 200;
        IkResult r = rb.kin->ik(*M, q, rb.toolMat(), local);
        if (!r.ok) {
          IkOptions global;
          global.restarts = 16;
          r = rb.kin->ikGlobal(*M, q, rb.toolMat(), global);
        }
        if (!r.ok) {
          err = t.name + (mt.off ? " (with offs)" : "") + " is out of reach";
          return nullptr;
        }
        q = std::move(r.q);
        trackOpt(m, *M, cx, opt);
      }
      return tracked(d, segJ(robot.robot(), start, q, opt), opt);
    }
    case Op::movel: {
      const ins::Move& m = ins.as<ins::Move>();
      opt.v = speedOf(m.speed, pathSpeed, env);
      opt.label = targetOf(m.tg.front(), cx).name;
      std::optional<M4> M = refPose(m.tg.front(), m, env, cx);
      if (!M) return nullptr;
      trackOpt(m, *M, cx, opt);
      return tracked(d, segL(robot.robot(), start, *M, opt, err), opt);
    }
    case Op::movec: {
      const ins::Move& m = ins.as<ins::Move>();
      SegOptions probe;
      std::optional<M4> via = refPose(m.tg.front(), m, env, cx), end = refPose(m.tg.back(), m, env, cx);
      if (!via || !end) return nullptr;
      trackOpt(m, *end, cx, probe);
      if (probe.track) throw Error("MoveC can't follow a conveyor: use MoveL in the conveyor work object");
      opt.v = speedOf(m.speed, pathSpeed, env);
      opt.label = targetOf(m.tg.back(), cx).name;
      return segC(robot.robot(), start, *via, *end, opt, err);
    }
    case Op::home:
      opt.v = speedOf(ins.as<ins::Move>().speed, jointSpeed, env);
      opt.label = "home";
      return segJ(robot.robot(), start, rb.home, opt);
    case Op::moveabsj:
    case Op::joint: {
      const ins::JointMove& jm = ins.as<ins::JointMove>();
      opt.v = speedOf(jm.speed, jointSpeed, env);
      opt.label = jm.axis > 0 ? "joint " + std::to_string(jm.axis) : "joints";
      return segJ(robot.robot(), start, jointValues(jm, start, env, rb), opt);
    }
    default: return nullptr;
  }
}

}  // namespace vantor
