#pragma once
// Driving the path planner in tests: the built-in MX58 (loaded once per process), small planar arms
// from URDF text, an engine with the robot attached to its controller, and a recorder that steps
// Ctl.update with a fixed frame time and keeps the reference's TCP and joints of every frame.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/app/engine.h"
#include "engine/core/queue_executor.h"
#include "engine/motion/planner.h"
#include "engine/robot/builtin.h"
#include "engine/robot/robot_instance.h"
#include "engine/robot/robot_load.h"
#include "support/robot_load_support.h"
#include "support/urdf_builders.h"

namespace vantor::test {

// The MX58 at home; the instance is shared, so callers put it back at home (attachAtHome does).
// Its meshes are part of the repository: every test that uses it fails where they are missing.
inline RobotInstance& mx58() {
  static std::unique_ptr<RobotInstance> rb = [] {
    QueueExecutor executor;
    RobotLoader loader(executor);
    return awaitRobot(executor,
                      [&](RobotReady ready) { loader.buildBuiltin(*BUILTIN().byId("mx58_2"), nullptr, ready); });
  }();
  EXPECT_TRUE(rb->missing.empty()) << "MX58 mesh missing: " << rb->missing.front();
  return *rb;
}

// A planar arm in the x-y plane: revolute joints about z with the given link lengths (m), each
// limited to ±lim rad and vlim rad/s, ending at link "tip".
inline std::unique_ptr<RobotInstance> planarArm(const std::vector<double>& links, double lim = 3.0, double vlim = 2.0) {
  std::string body = linkXml("base");
  std::string parent = "base";
  double offset = 0;
  for (size_t k = 0; k < links.size(); ++k) {
    std::string child = k + 1 == links.size() ? "tip" : "l" + std::to_string(k + 1);
    body += linkXml(child);
    body += jointXml("j" + std::to_string(k + 1), "revolute", parent, child,
                     "<origin xyz=\"" + std::to_string(offset) + " 0 0\"/><axis xyz=\"0 0 1\"/><limit lower=\"" +
                         std::to_string(-lim) + "\" upper=\"" + std::to_string(lim) +
                         "\" effort=\"10\" velocity=\"" + std::to_string(vlim) + "\"/>");
    parent = child;
    offset = links[k];
  }
  // The tool-centre frame sits at the end of the last link.
  RobotConfig cfg;
  cfg.base = "base";
  cfg.tip = "tip";
  cfg.tool.xyz = V3{offset, 0, 0};
  return std::make_unique<RobotInstance>(std::make_shared<RobotModel>(parseBody(body)), std::move(cfg));
}

inline void attachAt(Engine& e, RobotInstance& rb, const std::vector<double>& q) {
  rb.q = q;
  rb.qd.assign(q.size(), 0);
  rb.qdd.assign(q.size(), 0);
  e.ctl.attach(&rb);
  e.ctl.override = 1;
}

inline void attachAtHome(Engine& e, RobotInstance& rb) { attachAt(e, rb, rb.home); }

struct Frame {
  double t;
  V3 p;                  // TCP at the reference
  std::vector<double> q;  // reference joints
  int piece = -1;         // the chain's current piece after the step; -1 without a chain
};

// Steps the controller until its motion ends (or maxT), recording every frame after the first step.
struct Recorder {
  Recorder(Engine& engine, double frameTime) : e(engine), dt(frameTime) {}
  Engine& e;
  double dt;
  std::vector<Frame> frames;
  bool finished = false;

  void run(double maxT = 30) {
    RobotInstance& rb = *e.ctl.rb;
    double t = 0;
    const auto piece = [this] {
      const Chain* c = chainOf(e.ctl);
      return c ? static_cast<int>(c->i) : -1;
    };
    frames.push_back({0, M4::getTranslation(rb.tcp(e.ctl.ref.q)), e.ctl.ref.q, piece()});
    while (e.ctl.motion && t < maxT) {
      e.ctl.update(dt);
      t += dt;
      frames.push_back({t, M4::getTranslation(rb.tcp(e.ctl.ref.q)), e.ctl.ref.q, piece()});
    }
    finished = !e.ctl.motion;
  }
  double duration() const { return frames.back().t; }
  // TCP speed between frame k − 1 and k.
  double speed(size_t k) const { return V3::dist(frames[k].p, frames[k - 1].p) / dt; }
};

inline M4 translated(const M4& T, const V3& d) {
  M4 r = T;
  r[12] += static_cast<float>(d.x);
  r[13] += static_cast<float>(d.y);
  r[14] += static_cast<float>(d.z);
  return r;
}

}  // namespace vantor::test
