#include "engine/motion/planner.h"

#include <algorithm>
#include <cmath>

#include "engine/core/bus_events.h"
#include "engine/motion/motion_context.h"
#include "engine/robot/robot_instance.h"

namespace vantor {

namespace {
constexpr size_t kKeepBehind = 32;  // finished pieces kept before they are dropped together
}  // namespace

Chain::Chain(RobotDrive& drive, Piece first) : Motion(first.target().kind, first.target().label), d_(drive) {
  pieces.push_back(std::move(first));
  ik_.maxIter = 40;
  ik_.tolP = 2e-6;
  ik_.tolR = 2e-5;
  ik_.maxStep = 0.5;
}

double Chain::allowance(double ov, double dtv) const {
  const Piece& cur = pieces[i];
  double nAllow = cur.limitFrom(x, ov);
  double acc = cur.alpha * std::max(cur.tau - x, 0.0);
  size_t last = std::min(pieces.size() - 1, i + LOOK_AHEAD);
  for (size_t j = i + 1; j <= last; ++j) {
    const Piece& p = pieces[j];
    const double entry = p.limitFrom(0, ov);
    const double lim = p.nIn ? std::min(entry, *p.nIn) : entry;
    nAllow = std::min(nAllow, std::sqrt(lim * lim + 2 * acc));
    acc += p.alpha * p.tau;
  }
  if (i + LOOK_AHEAD + 1 >= pieces.size()) nAllow = std::min(nAllow, std::sqrt(2 * acc));
  // The reference moves one frame's step at a time: every cap of the current piece that the step
  // would run through holds for all of it, so that a tight apex is not crossed at the speed of the
  // looser stretch before it. (Caps in later pieces are met by braking: a piece's full speed may
  // differ from this one's, so one step's normalised speed would not mean the same there.)
  return cur.stepLimit(x, nAllow, dtv, ov);
}

bool Chain::advance() {
  // A piece is done when x has reached its end, or when the chain has come to rest a hair before it
  // (braking frame by frame only ever approaches a stop).
  const auto finished = [this] {
    const double left = pieces[i].tau - x;
    return left <= 1e-12 || (n == 0 && left < 1e-9);
  };
  while (finished()) {
    if (i + 1 == pieces.size()) {
      x = pieces[i].tau;
      return true;
    }
    x = std::max(0.0, x - pieces[i].tau);
    ++i;
    // A program that loops keeps queueing moves behind the chain: finished pieces are let go, so
    // that the chain holds only what lies ahead however long it runs.
    if (i >= kKeepBehind) {
      pieces.erase(pieces.begin(), pieces.begin() + static_cast<std::ptrdiff_t>(i));
      i = 0;
    }
    // A stop point is a stop: the move after it starts at rest, whatever was left of the frame,
    // rather than carrying the last braking step on past the point.
    if (pieces[i].nIn == 0.0) {
      x = 0;
      n = 0;
    }
    Segment& s = pieces[i].target();
    kind = s.kind;
    label = s.label;
    if (!s.started) {
      s.started = true;
      d_.e.bus.emit(ev::motionNext, static_cast<const Segment*>(&s));
    }
  }
  return false;
}

bool Chain::follow(double dt) {
  const Piece& p = pieces[i];
  const Kin& kin = *d_.rb->kin;
  double f = p.tau > 0 ? x / p.tau : 1;
  q_.resize(d_.ref.q.size());
  qd_.resize(d_.ref.q.size());
  if (p.type == Piece::Type::seg && p.seg->tracked()) p.seg->trackStep(d_.ref.q, d_.e.ctl.simTime);
  p.at(f, q_, M_);
  const bool cartesian = !p.joint();
  if (!cartesian) {
    kin.clampQ(q_);
  } else {
    IkResult r = kin.ik(M_, d_.ref.q, d_.rb->toolMat(), ik_);
    if (!r.ok && r.ep > 1e-3) {
      std::string what = label.empty() ? "the target" : label;
      d_.protectiveStop((p.arc() ? "MoveC" : "MoveL") + std::string(" path not feasible near ") + what +
                        " (out of reach or singular)");
      return false;
    }
    std::copy(r.q.begin(), r.q.end(), q_.begin());
  }
  for (size_t j = 0; j < q_.size(); ++j) {
    qd_[j] = (q_[j] - d_.ref.q[j]) / dt;
    if (cartesian && std::abs(qd_[j]) > 1.6 * d_.limitsOf(static_cast<int>(j)).v) {
      d_.protectiveStop(kin.dofs[j].name + " would exceed its speed limit on this " + (p.arc() ? "arc" : "path") +
                        " (near a singularity)");
      return false;
    }
  }
  JointRef& ref = d_.ref;
  double h = std::max(dt, 1e-4);
  for (size_t j = 0; j < q_.size(); ++j) {
    ref.qdd[j] = (qd_[j] - ref.qd[j]) / h;
    ref.qd[j] = qd_[j];
    ref.q[j] = q_[j];
  }
  return true;
}

bool Chain::update(double dt) {
  const double ov = d_.e.ctl.override;
  const double dtv = dt * ov;
  double nAllow = allowance(ov, dtv);
  n = std::max(0.0, std::min(n + pieces[i].alpha * dtv, nAllow));
  x += n * dtv;
  bool done = advance();
  if (!follow(dt)) return false;
  return done;
}

std::string Chain::trackedWobj() const { return pieces.back().target().track.value_or(std::string()); }

DriveRobot::DriveRobot(const RobotDrive& d) : d_(d) {
  int n = d.rb->kin->n;
  vmax_.resize(n);
  amax_.resize(n);
  for (int j = 0; j < n; ++j) {
    JointLimits l = d.limitsOf(j);
    vmax_[j] = l.v;
    amax_[j] = l.a;
  }
}

SegRobot DriveRobot::robot() const { return {*d_.rb->kin, d_.rb->toolMat(), vmax_, amax_}; }

SegStart here(const RobotDrive& d) { return {d.ref.q, d.rb->tcp(d.ref.q)}; }

Chain* chainOf(const RobotDrive& d) { return dynamic_cast<Chain*>(d.motion.get()); }

SegStart planEnd(const RobotDrive& d) {
  const Chain* c = chainOf(d);
  if (!c) return here(d);
  const Segment& s = c->pieces.back().target();
  return {s.q1, s.M1};
}

SegPtr segJ(RobotDrive& d, const SegStart& start, std::span<const double> qT, const SegOptions& opt) {
  DriveRobot r(d);
  return tracked(d, segJ(r.robot(), start, qT, opt), opt);
}

SegPtr segL(RobotDrive& d, const SegStart& start, const M4& T1, const SegOptions& opt) {
  DriveRobot r(d);
  SegPtr seg = segL(r.robot(), start, T1, opt, d.segErr);
  return seg ? tracked(d, std::move(seg), opt) : nullptr;
}

SegPtr segC(RobotDrive& d, const SegStart& start, const M4& Tvia, const M4& T1, const SegOptions& opt) {
  DriveRobot r(d);
  return segC(r.robot(), start, Tvia, T1, opt, d.segErr);
}

SegPtr tracked(RobotDrive& d, SegPtr seg, const SegOptions& opt) {
  if (!seg || !opt.track || !opt.T1rel) return seg;
  const Frames& frames = d.e.frames;
  auto frameOf = [&frames, name = *opt.track]() -> std::optional<M4> {
    const WorkObject* u = frames.byName(name);
    if (!u || !u->conv || !frames.conveyorFrame) return std::nullopt;
    return frames.conveyorFrame(*u);
  };
  if (!frameOf()) return seg;
  seg->track = opt.track;
  seg->T1rel = opt.T1rel;
  // Each tracked move starts from where the TCP really is: no corner into or out of it.
  seg->zone = 0;
  seg->trackFrame = std::move(frameOf);
  return seg;
}

bool runSeg(RobotDrive& d, SegPtr seg) {
  if (!d.canMove()) return false;
  if (!seg) {
    d.e.toast.show(d.segErr.empty() ? "Move not possible." : d.segErr, "warn");
    return false;
  }
  seg->started = true;
  d.startMotion(std::make_shared<Chain>(d, segPiece(seg, 0, 1, 0.0)));
  return true;
}

bool queueSeg(RobotDrive& d, SegPtr seg) {
  Chain* c = chainOf(d);
  if (!seg || !c) return false;
  Piece& P = c->pieces.back();
  Segment& A = P.target();
  if (A.tracked() || seg->tracked()) return false;
  seg->started = false;
  if (P.type == Piece::Type::seg && P.u1 == 1 && A.zone > 0) {
    std::optional<CornerPlan> corner = makeCorner(P.seg, seg, A.zone);
    const bool inP = c->i + 1 == c->pieces.size();
    double curU = -1;
    if (inP) curU = P.tau > 0 ? P.u0 + (P.u1 - P.u0) * c->x / P.tau : P.u1;
    // A corner may begin exactly where the one before it ended (a zone of half a short move): the
    // stretch of A between them is then empty and is dropped.
    if (corner && curU < corner->uA - 1e-6 && corner->uA >= P.u0) {
      if (corner->uA == P.u0 && !P.nIn) {
        c->pieces.pop_back();
      } else {
        P.u1 = corner->uA;
        P.retime();
      }
      c->pieces.push_back(std::move(corner->piece));
      c->pieces.push_back(segPiece(seg, corner->uB, 1, std::nullopt));
      return true;
    }
  }
  c->pieces.push_back(segPiece(seg, 0, 1, 0.0));
  return true;
}

bool moveJ(RobotDrive& d, std::span<const double> qT, const SegOptions& opt) {
  return runSeg(d, segJ(d, here(d), qT, opt));
}

bool moveL(RobotDrive& d, const M4& T1, const SegOptions& opt) { return runSeg(d, segL(d, here(d), T1, opt)); }

bool moveC(RobotDrive& d, const M4& Tvia, const M4& T1, const SegOptions& opt) {
  return runSeg(d, segC(d, here(d), Tvia, T1, opt));
}

}  // namespace vantor
