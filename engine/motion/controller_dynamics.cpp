// Effort mode and the torques shown outside it: per-joint PID with feed-forward driving the
// rigid-body dynamics in 1 kHz sub-steps, the gains for a target bandwidth, and joint friction.
#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/core/bus_events.h"
#include "engine/core/dense.h"
#include "engine/core/error.h"
#include "engine/motion/controller.h"
#include "engine/motion/motion_context.h"
#include "engine/robot/robot_instance.h"

namespace vantor {

namespace {
// Frames longer than 40 ms get longer sub-steps instead of more of them: 0.05 s runs as 40 steps
// of 1.25 ms.
constexpr int MAX_SUBSTEPS = 40;
constexpr double SUBSTEP = 0.001;  // s
constexpr double INTEG_CLAMP = 0.5;
constexpr double DEFAULT_INERTIA = 0.05;
}  // namespace

// Viscous plus Coulomb friction. The tanh replaces the sign of v, so the torque passes smoothly
// through zero at a reversal; at v = 0.01 it gives about 76 % of the Coulomb part.
double Ctl::friction(int d, double v) const {
  const Kin& kin = *rb->kin;
  const Joint* j = kin.J[kin.dofs[d].joint].j;
  if (!j || !j->dynamics) return 0;
  return j->dynamics->damping * v + j->dynamics->friction * std::tanh(v / 0.01);
}

void Ctl::autoTune() {
  if (!rb) return;
  const int n = rb->kin->n;
  // Degrees of freedom outside the dynamics model keep this default, so they get usable gains too.
  std::vector<double> inertia(n, DEFAULT_INERTIA);
  try {
    const Dyn& dyn = *rb->dyn;
    const size_t m = dyn.size();
    if (m > 0) {
      Segments sg = dyn.segments(rb->fk(), rb->toolMat());
      // The diagonal alone: the whole matrix grows with the square of the joint count.
      std::vector<double> diagonal(m);
      dyn.massDiagonal(sg, diagonal);
      // The floor keeps the gains above zero for a nearly massless link.
      for (size_t i = 0; i < m; ++i) inertia[dyn.dofs[i]] = std::max(1e-3, diagonal[i]);
    }
  } catch (const Error&) {
    std::fill(inertia.begin(), inertia.end(), DEFAULT_INERTIA);
  }
  const double w = 2 * std::numbers::pi * bandwidth;
  pid.kp.assign(n, 0);
  pid.ki.assign(n, 0);
  pid.kd.assign(n, 0);
  for (int d = 0; d < n; ++d) {
    // Treats each joint as a lone inertia: kp and kd put both poles at -w, and ki adds a slower
    // integral. With inertia 0.05 and 8 Hz, w is about 50.3, giving kp ≈ 126, kd ≈ 5.0 and ki ≈
    // 318.
    pid.kp[d] = inertia[d] * w * w;
    pid.kd[d] = 2 * inertia[d] * w;
    pid.ki[d] = inertia[d] * w * w * w / 20;
  }
  e.bus.emit(ev::ctlPid);
}

// Inverse dynamics of the joint state as it stands, plus friction. It changes only the displayed
// torques, not the motion.
void Ctl::computeTorques() {
  const Dyn& dyn = *rb->dyn;
  const size_t m = dyn.size();
  DynScratch& s = dyn_;
  try {
    s.qd.resize(m);
    s.acc.resize(m);
    s.tau.resize(m);
    for (size_t i = 0; i < m; ++i) {
      s.qd[i] = rb->qd[dyn.dofs[i]];
      s.acc[i] = rb->qdd[dyn.dofs[i]];
    }
    rb->kin->fk(rb->q, s.fk);
    dyn.segments(s.fk, rb->toolMat(), s.sg);
    dyn.rnea(s.sg, s.qd, s.acc, true, s.tau);
  } catch (const Error&) {
    // Leaves before the fill below, so a failed evaluation keeps the previous torques.
    return;
  }
  std::fill(rb->tau.begin(), rb->tau.end(), 0.0);
  for (size_t i = 0; i < m; ++i) {
    int d = dyn.dofs[i];
    rb->tau[d] = s.tau[i] + friction(d, rb->qd[d]);
  }
}

void Ctl::stepDynamics(double dt) {
  const Dyn& dyn = *rb->dyn;
  const Kin& kin = *rb->kin;
  const size_t m = dyn.size();
  if (m == 0) return;
  DynScratch& s = dyn_;
  for (std::vector<double>* v : {&s.qd, &s.qdr, &s.qdd, &s.zero, &s.ff, &s.bias, &s.rhs, &s.acc, &s.tau}) v->resize(m);
  std::fill(s.zero.begin(), s.zero.end(), 0.0);
  s.M.resize(m * m);
  s.Minv.resize(m * m);
  s.work.resize(m * m);

  // The 1e-9 stops rounding in the division from adding a sub-step. A 1/60 s frame gives 17 steps
  // of about 0.98 ms.
  const int N = std::min(MAX_SUBSTEPS, std::max(1, static_cast<int>(std::ceil(dt / SUBSTEP - 1e-9))));
  const double h = dt / N;
  const M4 tool = rb->toolMat();
  // Cleared once per call, not per sub-step, so a joint clipped in any sub-step stays listed.
  sat.clear();
  for (size_t i = 0; i < m; ++i) s.qdd[i] = ref.qdd[dyn.dofs[i]];

  for (int k = 1; k <= N; ++k) {
    // Reaches 1 in the last sub-step, which therefore aims exactly at this frame's reference.
    const double u = static_cast<double>(k) / N;
    kin.fk(rb->q, s.fk);
    dyn.segments(s.fk, tool, s.sg);
    for (size_t i = 0; i < m; ++i) {
      int d = dyn.dofs[i];
      s.qd[i] = rb->qd[d];
      s.qdr[i] = prevRef.qd[d] + (ref.qd[d] - prevRef.qd[d]) * u;
    }
    // The computed-torque branch already includes gravity, so gravComp counts only when ctFF is
    // off.
    if (ctFF)
      dyn.rnea(s.sg, s.qdr, s.qdd, true, s.ff);
    else if (gravComp)
      dyn.rnea(s.sg, s.zero, s.zero, true, s.ff);
    else
      std::fill(s.ff.begin(), s.ff.end(), 0.0);
    // With zero acceleration this is the torque that velocity and gravity alone demand;
    // subtracting it leaves what accelerates the joints.
    dyn.rnea(s.sg, s.qd, s.zero, true, s.bias);
    dyn.massMatrix(s.sg, s.M);

    for (size_t i = 0; i < m; ++i) {
      int d = dyn.dofs[i];
      double qr = prevRef.q[d] + (ref.q[d] - prevRef.q[d]) * u;
      double err = qr - rb->q[d];
      // The clamp bounds windup while a joint is blocked or its torque is clipped.
      integ[d] = clamp(integ[d] + err * h, -INTEG_CLAMP, INTEG_CLAMP);
      double tau = pid.kp[d] * err + pid.ki[d] * integ[d] + pid.kd[d] * (s.qdr[i] - s.qd[i]) + s.ff[i];
      const Joint* j = kin.J[kin.dofs[d].joint].j;
      // A missing or zero effort limit means unlimited torque.
      double lim = j && j->limit ? j->limit->effort : 0;
      if (lim > 0 && std::abs(tau) > lim) {
        tau = std::copysign(lim, tau);
        if (std::find(sat.begin(), sat.end(), d) == sat.end()) sat.push_back(d);
      }
      s.tau[i] = tau;
      s.rhs[i] = tau - s.bias[i] - friction(d, s.qd[i]);
    }

    GM::inverse(s.M, static_cast<int>(m), s.Minv, s.work);
    GM::mulVec(s.Minv, static_cast<int>(m), static_cast<int>(m), s.rhs, s.acc);
    // Checked before integrating, so a NaN or infinity never reaches the joint state.
    if (!std::all_of(s.acc.begin(), s.acc.end(), [](double a) { return std::isfinite(a); })) {
      protectiveStop("dynamics diverged — lower the PID gains");
      return;
    }

    for (size_t i = 0; i < m; ++i) {
      int d = dyn.dofs[i];
      // Velocity first, then position from the new velocity: this order is more stable for stiff
      // gains than using the old one.
      rb->qd[d] += s.acc[i] * h;
      rb->q[d] += rb->qd[d] * h;
      auto [lo, hi] = kin.limits(d, rb->q);
      // At a limit only the velocity into the stop is removed, so the joint can still move away.
      if (rb->q[d] < lo) {
        rb->q[d] = lo;
        rb->qd[d] = std::max(0.0, rb->qd[d]);
      } else if (rb->q[d] > hi) {
        rb->q[d] = hi;
        rb->qd[d] = std::min(0.0, rb->qd[d]);
      }
      rb->tau[d] = s.tau[i];
    }
  }
}

}  // namespace vantor
