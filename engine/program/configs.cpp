/*
 * Solves a TCP pose for joint values by running numeric IK from many starting postures and keeping
 * the distinct solutions within the limits. find builds that list, and open stores it with the
 * target's name in cur, which apply reads to write the selected joints into the target; apply
 * therefore does nothing until open has succeeded. Comparing and measuring postures goes through
 * the planning-group joints, so other joints don't make two solutions distinct. follow serves the
 * path search instead: it tracks one segment from a given posture and reports the joints at its
 * end.
 */
#include "engine/program/configs.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>

#include "engine/core/bus_events.h"
#include "engine/core/error.h"
#include "engine/motion/frames.h"
#include "engine/motion/segment.h"
#include "engine/program/program_context.h"
#include "engine/program/target_pose.h"
#include "engine/robot/robot_instance.h"

namespace vantor {
namespace {

constexpr double kPi = std::numbers::pi;

// The minimal-standard Lehmer generator: the same numbers on every platform and every call.
class Lehmer {
public:
  // The state stays between 1 and 2147483646, so the product fits easily in 64 bits and the result
  // is strictly between 0 and 1.
  double next() {
    x_ = x_ * 16807 % 2147483647;
    return static_cast<double>(x_) / 2147483647.0;
  }

private:
  uint64_t x_ = 987654321;
};

bool withinLimits(const Kin& kin, std::span<const double> q) {
  for (int d = 0; d < kin.n; ++d) {
    const auto [lo, hi] = kin.limits(d, q);
    if (q[d] < lo - 1e-6 || q[d] > hi + 1e-6) return false;
  }
  return true;
}

bool revolute(const Kin& kin, int d) {
  return !kin.dofs[d].prismatic && kin.J[kin.dofs[d].joint].type == KinType::revolute;
}

}  // namespace

// Angles are not wrapped, so postures a full turn apart count as different; find relies on this to
// keep turned copies. A difference of exactly SAME is already different.
bool Configs::same(const RobotInstance& rb, std::span<const double> a, std::span<const double> b) {
  for (int d : rb.groupDofs())
    if (std::abs(a[d] - b[d]) >= SAME) return false;
  return true;
}

double Configs::dist(const RobotInstance& rb, std::span<const double> a, std::span<const double> b) {
  double s = 0;
  for (int d : rb.groupDofs()) s += std::abs(a[d] - b[d]);
  return s;
}

std::string Configs::code(const RobotInstance& rb, std::span<const double> q) {
  std::string out = "(";
  bool first = true;
  for (int d : rb.groupDofs()) {
    // Floor sends -0.1 rad to -1 and 2 rad to 1. The 1e-9 keeps a joint that rounding left just
    // under a quarter-turn boundary in the upper quarter.
    out += (first ? "" : ", ") + std::to_string(static_cast<long long>(std::floor(q[d] / (kPi / 2) + 1e-9)));
    first = false;
  }
  return out + ")";
}

bool Configs::selfHit(const RobotInstance& rb, std::span<const double> q) { return e_.safety.postureHits(rb, q); }

std::vector<Config> Configs::find(const RobotInstance& rb, const M4& T, std::optional<std::span<const double>> seed) {
  const Kin& kin = *rb.kin;
  std::vector<std::vector<double>> seeds;
  if (seed) seeds.emplace_back(seed->begin(), seed->end());
  seeds.push_back(rb.home);
  Lehmer rng;
  for (int k = 0; k < SEEDS; ++k) {
    // Joints outside the planning group start from home; the random values replace the group's
    // joints alone.
    std::vector<double> s = rb.home;
    for (int d : rb.groupDofs()) {
      const auto [lo, hi] = kin.limits(d);
      // Random starts are drawn within half a turn of zero even if the joint can go further; the
      // full-turn copies below cover the rest.
      const double a = std::max(lo, -kPi), b = std::min(hi, kPi);
      s[d] = a + (b - a) * rng.next();
    }
    seeds.push_back(std::move(s));
  }
  IkOptions o;
  o.maxIter = IK_ITERS;
  const M4 tool = rb.toolMat();
  std::vector<Config> found;
  int idle = 0;
  for (const std::vector<double>& s : seeds) {
    IkResult r = kin.ik(T, s, tool, o);
    bool added = false;
    if (r.ok && withinLimits(kin, r.q) &&
        std::none_of(found.begin(), found.end(), [&](const Config& c) { return same(rb, c.q, r.q); })) {
      found.push_back({std::move(r.q)});
      added = true;
    }
    idle = added ? 0 : idle + 1;
    // Gives up after 25 seeds in a row without a new solution, but tries every seed while nothing
    // has been found.
    if (idle > static_cast<int>(MAX) && !found.empty()) break;
  }
  if (seed)
    std::stable_sort(found.begin(), found.end(), [&](const Config& a, const Config& b) {
      return dist(rb, a.q, *seed) < dist(rb, b.q, *seed);
    });
  // The count is taken before copies are appended, so copies are not turned again. With limits of
  // ±6.28, a joint at 1 rad gains a copy at -5.28, while 7.28 is rejected.
  const size_t base = found.size();
  for (size_t i = 0; i < base; ++i)
    for (int d : rb.groupDofs()) {
      if (!revolute(kin, d)) continue;
      for (double turn : {-2 * kPi, 2 * kPi}) {
        std::vector<double> q = found[i].q;
        q[d] += turn;
        if (!withinLimits(kin, q)) continue;
        if (std::any_of(found.begin(), found.end(), [&](const Config& c) { return same(rb, c.q, q); })) continue;
        found.push_back({std::move(q), 0, false, true});
      }
    }
  // Copies stand behind the sorted solutions, so the cut drops them first. It also bounds the
  // number of collision checks below.
  if (found.size() > MAX) found.resize(MAX);
  for (Config& c : found) {
    c.dist = seed ? dist(rb, c.q, *seed) : 0;
    c.self = selfHit(rb, c.q);
  }
  return found;
}

std::optional<Follow> Configs::follow(const RobotInstance& rb, std::span<const double> q, const Segment& seg) {
  const double rot = rotAngle(seg.M0, seg.M1);
  // The finer of the two spacings decides: len 0.09 with a 0.5 rad rotation gives max(2, 23, 15) =
  // 23 steps. Small steps matter because each solution seeds the next, which keeps the arm on its
  // branch.
  const int n = std::max({2, static_cast<int>(std::ceil(seg.len / 0.004)), static_cast<int>(std::ceil(rot / 0.035))});
  IkOptions o;
  o.maxIter = 60;
  o.maxStep = 0.2;
  const M4 tool = rb.toolMat();
  Follow out{{q.begin(), q.end()}, 0};
  for (int i = 1; i <= n; ++i) {
    IkResult r = rb.kin->ik(seg.M(static_cast<double>(i) / n), out.q, tool, o);
    if (!r.ok) return std::nullopt;
    double step = 0;
    for (size_t d = 0; d < r.q.size(); ++d) step += std::abs(r.q[d] - out.q[d]);
    // The sum covers all joints; a larger change within one small step means the solver has jumped
    // to another branch.
    if (step > 0.35) return std::nullopt;
    out.travel += step;
    out.q = std::move(r.q);
  }
  if (selfHit(rb, out.q)) return std::nullopt;
  return out;
}

void Configs::open(const std::string& name) {
  const Target* t = e_.program.target(name);
  RobotInstance* rb = e_.ctl.rb;
  if (!t || !rb) return e_.toast.show("No target", "warn");
  if (!t->pose) return e_.toast.show(t->name + " is a joint target: it has one configuration", "warn");
  std::optional<M4> T = posePose(*t, std::nullopt, e_.frames);
  const std::vector<double> stored = storedQ(*t, *rb, e_.ctl.ref.q);
  std::vector<Config> sols = T ? find(*rb, *T, std::span<const double>(stored)) : std::vector<Config>{};
  if (sols.empty()) return e_.toast.show(t->name + " is out of reach", "warn");
  ConfigsPanel p{t->name, std::move(sols), -1, 0, -1};
  // If no solution matches the stored joints, cur stays -1 and the selection falls back to the
  // first row.
  for (size_t i = 0; i < p.sols.size(); ++i)
    if (same(*rb, p.sols[i].q, stored)) {
      p.cur = static_cast<int>(i);
      break;
    }
  p.sel = std::max(0, p.cur);
  cur = std::move(p);
  if (shown) shown();
}

void Configs::apply() {
  RobotInstance* rb = e_.ctl.rb;
  if (!cur || !rb || cur->sel < 0 || cur->sel >= static_cast<int>(cur->sols.size())) return;
  // The panel holds the target by name, so it is looked up again in case it went away since open.
  Target* t = tgt(e_.program.targets, cur->t);
  if (!t) return;
  const std::vector<double>& q = cur->sols[cur->sel].q;
  for (int d : rb->groupDofs()) t->q.set(rb->kin->dofs[d].name, q[d]);
  // Distances are measured from the joints just stored, but the rows keep their order so that sel
  // and cur still point at the same ones.
  for (Config& c : cur->sols) c.dist = dist(*rb, c.q, q);
  cur->cur = cur->sel;
  e_.bus.emit(ev::programTargets);
  e_.toast.show(t->name + ": configuration " + std::to_string(cur->sel + 1) + " set", "ok");
}

}  // namespace vantor
