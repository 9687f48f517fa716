// Jogging: a held button ramps a joint or Cartesian velocity of the reference up, its release ramps
// it down, and joints stop at their limits; a step is one planned move of a given amount.
#include <algorithm>
#include <cmath>

#include "engine/motion/controller.h"
#include "engine/motion/motion_context.h"
#include "engine/motion/planner.h"
#include "engine/robot/robot_instance.h"

namespace vantor {

namespace {
constexpr double RAMP_UP = 0.15;    // s from rest to full speed
constexpr double RAMP_DOWN = 0.12;  // s from full speed to rest
constexpr double WARN_EVERY = 1.5;  // s between two limit warnings
}  // namespace

class JogMotion : public Motion {
public:
  JogMotion(Ctl& ctl, JogSpec spec) : Motion("jog"), ctl_(ctl), spec_(std::move(spec)) {
    const int n = ctl.rb->kin->n;
    v_.assign(n, 0);
    twist_.assign(6, 0);
    dq_.assign(ctl.rb->kin->group.n, 0);
  }

  void release() { held_ = false; }

  bool update(double dt) override {
    Ctl& c = ctl_;
    const Kin& kin = *c.rb->kin;
    k_ = held_ ? std::min(1.0, k_ + dt / RAMP_UP) : std::max(0.0, k_ - dt / RAMP_DOWN);
    const double sp = c.jogSpeed * c.override * k_;
    std::fill(v_.begin(), v_.end(), 0.0);
    if (spec_.joint >= 0) {
      if (spec_.joint < kin.n) v_[spec_.joint] = spec_.dir * c.limitsOf(spec_.joint).v * sp;
    } else {
      cartesian(sp);
    }

    const std::string* stoppedAt = nullptr;
    JointRef& ref = c.ref;
    for (int d = 0; d < kin.n; ++d) {
      auto [lo, hi] = kin.limits(d, ref.q);
      double next = ref.q[d] + v_[d] * dt;
      double v = v_[d];
      if ((next <= lo && v < 0) || (next >= hi && v > 0)) {
        v = 0;
        if (!stoppedAt) stoppedAt = &kin.dofs[d].name;
      }
      ref.qdd[d] = (v - ref.qd[d]) / dt;
      ref.qd[d] = v;
      ref.q[d] = clamp(next, lo, hi);
    }
    if (stoppedAt) c.warnLimit(*stoppedAt);
    return !held_ && k_ <= 0;
  }

private:
  // Damped least squares of the TCP twist at the reference, scaled so that no joint exceeds its limit.
  void cartesian(double sp) {
    Ctl& c = ctl_;
    const Kin& kin = *c.rb->kin;
    const int axis = std::clamp(spec_.axis, 0, 5);
    M4 F = c.e.frames.mat(spec_.frame, c.rb);
    V3 dir = V3::normalize({F.at(0, axis % 3), F.at(1, axis % 3), F.at(2, axis % 3)});
    std::fill(twist_.begin(), twist_.end(), 0.0);
    double speed = spec_.dir * (axis < 3 ? c.cartJogLin : c.cartJogAng) * sp;
    for (int i = 0; i < 3; ++i) twist_[(axis < 3 ? 0 : 3) + i] = dir[i] * speed;

    kin.jacobian(c.ref.q, c.rb->toolMat(), jac_);
    const int m = jac_.m;
    if (m == 0) return;
    std::vector<double> sv = Kin::svd(jac_.J, m);
    double smallest = sv.empty() ? 0 : *std::min_element(sv.begin(), sv.end());
    double lambda = smallest < 0.03 ? 0.04 : 0.004;
    kin.dls(jac_.J, 6, m, twist_, lambda, dq_);
    double over = 1;
    for (int k = 0; k < m; ++k) {
      int d = kin.group.dofs[k];
      v_[d] = dq_[k];
      over = std::max(over, std::abs(dq_[k]) / c.limitsOf(d).v);
    }
    for (double& v : v_) v /= over;
  }

  Ctl& ctl_;
  JogSpec spec_;
  bool held_ = true;
  double k_ = 0;
  std::vector<double> v_, twist_, dq_;
  Jacobian jac_;
};

bool Ctl::jog(const JogSpec& spec) {
  if (!rb || !canMove()) return false;
  startMotion(std::make_shared<JogMotion>(*this, spec));
  return true;
}

void Ctl::jogRelease() {
  if (auto* j = dynamic_cast<JogMotion*>(motion.get())) j->release();
}

void Ctl::stepJog(const JogSpec& spec, double amount) {
  if (!rb) return;
  if (spec.joint >= 0) {
    if (spec.joint >= rb->kin->n) return;
    std::vector<double> qT = ref.q;
    qT[spec.joint] += spec.dir * amount;
    SegOptions opt;
    opt.speed = jogSpeed;
    opt.label = rb->kin->dofs[spec.joint].name;
    moveJ(*this, qT, opt);
    return;
  }
  static constexpr const char* AXES[] = {"X", "Y", "Z", "RX", "RY", "RZ"};
  const int axis = std::clamp(spec.axis, 0, 5);
  const M4 F = e.frames.mat(spec.frame, rb);
  const V3 dir = V3::normalize({F.at(0, axis % 3), F.at(1, axis % 3), F.at(2, axis % 3)});
  const M4 T = rb->tcp(ref.q);
  M4 T1;
  if (axis < 3) {
    T1 = M4::translate(dir * (spec.dir * amount)) * T;
  } else {
    // Turned about the axis through the TCP: the position stays.
    T1 = M4::translate(M4::getTranslation(T)) * axisAngleMat(dir, spec.dir * amount) * matRot(T);
  }
  SegOptions opt;
  opt.v = cartJogLin * jogSpeed;
  opt.w = cartJogAng * jogSpeed;
  opt.label = AXES[axis];
  moveL(*this, T1, opt);
}

void Ctl::warnLimit(const std::string& joint) {
  if (simTime - limitWarnAt_ < WARN_EVERY) return;
  limitWarnAt_ = simTime;
  e.toast.show(joint + " reached its limit", "warn");
}

}  // namespace vantor
