/*
 * Builds joint, line and arc moves as paths over u from 0 to 1 and evaluates them. segJ, segL and
 * segC share baseSegment() for the start; the latter two then pass through finishCartesian(),
 * which sets the limits and solves the end joints. vs and as bound the rate and acceleration of u,
 * and each limit can only lower them, so the tightest one governs. A segment that follows a moving
 * frame needs trackStep() to refresh its target before it is evaluated.
 */
#include "engine/motion/segment.h"

#include <algorithm>
#include <cmath>

#include "engine/core/pose.h"
#include "engine/motion/frames.h"

namespace vantor {

namespace {

constexpr double kTwoPi = 2 * std::numbers::pi;

M4 tcpAt(const SegRobot& robot, std::span<const double> q) { return robot.kin.tcpMat(robot.kin.fk(q), robot.tool); }

// Plain Euclidean distance without wrapping angles: a full turn of one joint counts as 2π. b needs
// at least as many entries as a.
double jointDist(std::span<const double> a, std::span<const double> b) {
  double s = 0;
  for (size_t d = 0; d < a.size(); ++d) s += (b[d] - a[d]) * (b[d] - a[d]);
  return std::sqrt(s);
}

SegPtr baseSegment(const SegRobot& robot, const SegStart& start, const SegOptions& opt) {
  auto seg = std::make_shared<Segment>();
  seg->label = opt.label;
  seg->zone = std::max(0.0, opt.zone);
  seg->q0 = start.q;
  seg->M0 = start.M ? *start.M : tcpAt(robot, start.q);
  // Only a pointer is kept, so the robot's kinematics must outlive the segment.
  seg->kin = &robot.kin;
  seg->tool = robot.tool;
  return seg;
}

// Rate and acceleration of u from the TCP speeds over path length Lp and rotation La, then the end
// pose solved from the start joints (locally, then with restarts).
bool finishCartesian(const SegRobot& robot, Segment& seg, double Lp, double La, const SegOptions& opt,
                     std::string& err) {
  double v = opt.v.value_or(0.25), w = opt.w.value_or(1.0);
  double a = opt.a.value_or(4 * v), aw = opt.aw.value_or(4 * w);
  if (Lp > 1e-9) {
    // Dividing by the length turns m/s into a rate of u: 0.25 m/s over 0.5 m gives 0.5 per second,
    // and the default acceleration of 1 m/s² gives 2 per second squared.
    seg.vs = std::min(seg.vs, v / Lp);
    seg.as = std::min(seg.as, a / Lp);
  }
  if (La > 1e-9) {
    seg.vs = std::min(seg.vs, w / La);
    seg.as = std::min(seg.as, aw / La);
  }
  // Taking the end from the path itself makes the solved joints agree with where M(u) finishes.
  // The caller must have set M1 and the arc's values before.
  seg.M1 = seg.M(1);
  IkOptions io;
  io.maxIter = 200;
  // Seeding with the start joints favours a solution near the present configuration; the restarts
  // are tried only if that fails.
  IkResult r = robot.kin.ik(seg.M1, seg.q0, robot.tool, io);
  if (!r.ok) {
    io.restarts = 12;
    r = robot.kin.ikGlobal(seg.M1, seg.q0, robot.tool, io);
  }
  if (!r.ok) {
    err = (seg.path == SegPath::arc ? "MoveC" : "MoveL") + std::string(": target is out of reach.");
    return false;
  }
  seg.q1 = std::move(r.q);
  seg.len = Lp;
  return true;
}

}  // namespace

void Segment::q(double u, std::span<double> out) const {
  for (size_t d = 0; d < q0.size(); ++d) out[d] = q0[d] + (q1[d] - q0[d]) * u;
}

M4 Segment::M(double u) const {
  // While tracking, both ends are held relative to the moving frame and W_ carries them into the
  // world. At u = 1 the target is used directly, without interpolation.
  if (trackBegun_ && !joint) return u >= 1 ? W_ * *T1rel : W_ * slerpMat(T0rel_, *T1rel, u);
  if (path == SegPath::arc) {
    const double th = sweep * u;
    // At u = 0 this is centre + e1 × radius, the start point; position follows the circle while
    // orientation is interpolated separately.
    return withTranslation(slerpMat(M0, M1, u), centre + e1 * (radius * std::cos(th)) + e2 * (radius * std::sin(th)));
  }
  return slerpMat(M0, M1, u);
}

V3 Segment::tcp(double u) const {
  if (!joint) return M4::getTranslation(M(u));
  // qs_ and fk_ are reused buffers written by this const method, so two threads must not evaluate
  // the same segment at once.
  qs_.resize(q0.size());
  q(u, qs_);
  kin->fk(qs_, fk_);
  return M4::getTranslation(kin->tcpMat(fk_, tool));
}

void Segment::trackStep(std::span<const double> refQ, double simTime) {
  std::optional<M4> W = trackFrame ? trackFrame() : std::nullopt;
  if (!W || !T1rel) return;
  W_ = *W;
  // The first step captures the start where the robot really is: its joints for a joint move, else
  // its TCP pose relative to the frame. Later steps leave it alone, or the path would restart each
  // time.
  if (!trackBegun_) {
    if (joint)
      q0.assign(refQ.begin(), refQ.end());
    else
      T0rel_ = matT(W_) * kin->tcpMat(kin->fk(refQ), tool);
    trackBegun_ = true;
  }
  // A repeated call at the same simulation time does not solve again; Cartesian moves need no
  // solve here because M() applies W_ itself.
  if (!joint || simTime == solvedAt_) return;
  solvedAt_ = simTime;
  IkOptions io;
  io.maxIter = 40;
  IkResult r = kin->ik(W_ * *T1rel, q1, tool, io);
  // A nearly converged result is taken too. Otherwise the former q1 stays, which keeps the goal
  // steady and seeds the next solve.
  if (r.ok || r.ep < 1e-3) q1 = std::move(r.q);
}

SegPtr segJ(const SegRobot& robot, const SegStart& start, std::span<const double> qT, const SegOptions& opt) {
  SegPtr seg = baseSegment(robot, start, opt);
  seg->kind = "movej";
  seg->joint = true;
  seg->path = SegPath::joint;
  seg->q1.assign(qT.begin(), qT.end());
  // Clamped before M1 and the rates are derived, so they describe the target the arm will really
  // go to.
  robot.kin.clampQ(seg->q1);
  seg->M1 = tcpAt(robot, seg->q1);

  // With a TCP speed given, sp and ac stay 1: the joint limits remain a ceiling and the speed
  // fraction is ignored.
  const bool tcpSpeed = opt.v.has_value();
  double sp = 1, ac = 1;
  if (!tcpSpeed) {
    sp = clamp(opt.speed.value_or(1), 0.01, 1);
    ac = clamp(opt.accel.value_or(sp), 0.01, 1);
  }
  for (size_t d = 0; d < seg->q0.size(); ++d) {
    double D = std::abs(seg->q1[d] - seg->q0[d]);
    if (D < 1e-9) continue;
    // The joint needing most time governs: at 2 rad/s and sp = 0.5, a 1 rad move allows 1 per
    // second and a 0.25 rad move 4, so vs is 1 and both joints finish together.
    seg->vs = std::min(seg->vs, robot.vmax[d] * sp / D);
    seg->as = std::min(seg->as, robot.amax[d] * ac / D);
  }
  double Lp = V3::dist(M4::getTranslation(seg->M0), M4::getTranslation(seg->M1));
  if (tcpSpeed && std::isfinite(seg->vs)) {
    double v = std::max(*opt.v, 1e-4);
    double La = rotAngle(seg->M0, seg->M1);
    if (Lp > 1e-6) {
      seg->vs = std::min(seg->vs, v / Lp);
      seg->as = std::min(seg->as, 4 * v / Lp);
    }
    if (La > 1e-6) {
      seg->vs = std::min(seg->vs, V_ORI / La);
      seg->as = std::min(seg->as, 4 * V_ORI / La);
    }
    if (Lp <= 1e-6 && La <= 1e-6) {
      // The TCP stays put and only the arm's configuration changes: the TCP speed still scales the move.
      double k = clamp(v / 1.0, 0.02, 1);
      // A speed of 0.25 m/s runs the move at a quarter of its joint-limited rate; the clamp keeps
      // at least 2 percent.
      seg->vs *= k;
      seg->as *= k;
    }
  }
  seg->len = Lp;
  seg->qlen = jointDist(seg->q0, seg->q1);
  return seg;
}

SegPtr segL(const SegRobot& robot, const SegStart& start, const M4& T1, const SegOptions& opt, std::string& err) {
  SegPtr seg = baseSegment(robot, start, opt);
  seg->kind = "movel";
  seg->path = SegPath::line;
  seg->M1 = T1;
  double Lp = V3::dist(M4::getTranslation(seg->M0), M4::getTranslation(T1));
  double La = rotAngle(seg->M0, T1);
  if (!finishCartesian(robot, *seg, Lp, La, opt, err)) return nullptr;
  return seg;
}

SegPtr segC(const SegRobot& robot, const SegStart& start, const M4& Tvia, const M4& T1, const SegOptions& opt,
            std::string& err) {
  SegPtr seg = baseSegment(robot, start, opt);
  seg->kind = "movec";
  seg->path = SegPath::arc;
  V3 p0 = M4::getTranslation(seg->M0), p1 = M4::getTranslation(Tvia), p2 = M4::getTranslation(T1);
  V3 a = p1 - p0, b = p2 - p0, n = V3::cross(a, b);
  double nn = V3::dot(n, n);
  // n is zero when the points lie on a line or two coincide, so a full circle ending at its start
  // is refused too; the division by nn below relies on this.
  if (nn < 1e-10) {
    err = "MoveC: the three points are collinear.";
    return nullptr;
  }
  // Circumcentre of the three points. For (1,0,0), (0,1,0), (-1,0,0): n = (0,0,2), nn = 4, and the
  // sum (-8,0,0) / 8 moves p0 to the origin.
  V3 c = p0 + (V3::cross(n, a) * V3::dot(b, b) + V3::cross(b, n) * V3::dot(a, a)) * (1 / (2 * nn));
  seg->centre = c;
  seg->radius = V3::dist(p0, c);
  seg->e1 = V3::normalize(p0 - c);
  seg->e2 = V3::cross(V3::normalize(n), seg->e1);
  double th = std::atan2(V3::dot(p2 - c, seg->e2), V3::dot(p2 - c, seg->e1));
  // n orients the circle from start through via to end, so the sweep must be positive: an end at
  // -π/2 becomes 3π/2 and the arc still passes the via point.
  if (th < 0) th += kTwoPi;
  seg->sweep = th;
  // M0 and M1 carry the orientations the arc interpolates; M1's position is the programmed end.
  seg->M1 = T1;
  double Lp = seg->radius * th;
  double La = rotAngle(seg->M0, T1);
  if (!finishCartesian(robot, *seg, Lp, La, opt, err)) return nullptr;
  return seg;
}

double uAtDist(const Segment& seg, double z, bool fromEnd) {
  // Path length grows evenly with u here: 0.05 m on a 0.5 m path gives 0.1 from the start or 0.9
  // from the end.
  if (!seg.joint && seg.len > 1e-9) return fromEnd ? std::max(0.0, 1 - z / seg.len) : std::min(1.0, z / seg.len);
  V3 ref = fromEnd ? M4::getTranslation(seg.M1) : M4::getTranslation(seg.M0);
  auto f = [&](double u) { return V3::dist(seg.tcp(u), ref) - z; };
  double lo = 0, hi = 1;
  if (fromEnd) {
    // The whole move already lies within z of its end.
    if (f(0) <= 0) return 0;
    for (int k = 0; k < 30; ++k) {
      double m = (lo + hi) / 2;
      (f(m) > 0 ? lo : hi) = m;
    }
    // hi is kept where the distance is at most z, so the answer lies within the zone; 30 halvings
    // narrow it to about 1e-9.
    return hi;
  }
  if (f(1) <= 0) return 1;
  for (int k = 0; k < 30; ++k) {
    double m = (lo + hi) / 2;
    (f(m) < 0 ? lo : hi) = m;
  }
  return lo;
}

}  // namespace vantor
