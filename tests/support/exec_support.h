#pragma once
// Running programs in tests: the built-in MX58 at home with pose targets near its home TCP, and a
// frame loop with fixed dt that steps the program, then the controller (as the main loop does), and
// keeps the reference TCP of every frame.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "engine/app/engine.h"
#include "engine/core/bus_events.h"
#include "engine/program/execution.h"
#include "engine/program/target_pose.h"
#include "support/planner_support.h"

namespace vantor::test {

class ExecFixture : public ::testing::Test {
protected:
  static constexpr double dt = 1.0 / 60;

  void SetUp() override {
    rb = &mx58();
    // Program semantics are tested here, with targets that reach down to the floor; the safety
    // monitor has tests of its own.
    e.ctl.safety = {};
    attachAtHome(e, *rb);
    rb->kin->seedRandom(7);
    T0 = rb->tcp(rb->home);
    addTarget("A", {0.1, 0.1, 0});
    addTarget("B", {0.1, -0.1, 0});
    addTarget("C", {0.1, 0.1, -0.15});
  }

  // A pose target at the home TCP moved by d (m, world), taught at the home joints.
  Target& addTarget(const std::string& name, const V3& d, const std::string& wobj = "wobj0") {
    Target t;
    t.name = name;
    t.wobj = wobj;
    const M4 W = e.frames.wobj(wobj).value_or(M4::identity());
    t.pose = matToPose(matT(W) * translated(T0, d));
    for (int k : rb->groupDofs()) t.q.set(rb->kin->dofs[k].name, rb->home[k]);
    e.program.targets.push_back(t);
    return e.program.targets.back();
  }
  V3 at(const std::string& name) const {
    return M4::getTranslation(*posePose(*tgt(e.program.targets, name), std::nullopt, e.frames));
  }
  V3 tcp() const { return M4::getTranslation(rb->tcp(e.ctl.ref.q)); }

  void start(const std::string& text, bool step = false) {
    e.program.text = text;
    e.exec.run(step);
  }
  // One main-loop frame: the program, the controller, then each.
  void frame() {
    e.exec.update(dt);
    e.ctl.update(dt);
    t += dt;
    path.push_back(tcp());
    if (each) each();
  }
  // Frames until the predicate holds (checked before each frame) or maxT simulated seconds passed.
  void runWhile(const std::function<bool()>& more, double maxT = 30) {
    const double end = t + maxT;
    while (more() && t < end) frame();
  }
  void runToEnd(double maxT = 30) {
    runWhile([&] { return e.exec.state == RunState::running; }, maxT);
  }
  double speed(size_t k) const { return k == 0 ? 0 : V3::dist(path[k], path[k - 1]) / dt; }
  double var(const std::string& name) const {
    const auto& names = e.exec.compiled.vars;
    const auto it = std::find(names.begin(), names.end(), name);
    return it == names.end() ? 0 : e.exec.vars[it - names.begin()];
  }
  std::string lastError() const {
    for (auto it = e.log.items().rbegin(); it != e.log.items().rend(); ++it)
      if (it->level == LogLevel::error) return it->msg;
    return {};
  }

  Engine e;
  RobotInstance* rb = nullptr;
  M4 T0;
  double t = 0;
  std::vector<V3> path;
  std::function<void()> each;
};

// The closest approaches to p within radius: for each visit of the ball, the frame nearest p.
inline std::vector<size_t> passes(const std::vector<V3>& path, const V3& p, double radius) {
  std::vector<size_t> out;
  bool inside = false;
  for (size_t k = 0; k < path.size(); ++k) {
    const double d = V3::dist(path[k], p);
    if (d < radius) {
      if (!inside) out.push_back(k);
      else if (d < V3::dist(path[out.back()], p)) out.back() = k;
      inside = true;
    } else {
      inside = false;
    }
  }
  return out;
}

}  // namespace vantor::test
