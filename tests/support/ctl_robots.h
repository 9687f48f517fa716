#pragma once
// Robots and drivers for the controller tests: a planar two-link arm with known masses (its gravity
// torques have a closed form), an arm with a two-finger gripper, the built-in MX58, and a frame loop
// with fixed dt.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "engine/core/engine.h"
#include "engine/core/queue_executor.h"
#include "engine/robot/robot_instance.h"
#include "engine/robot/robot_load.h"
#include "support/robot_load_support.h"
#include "support/urdf_builders.h"

namespace vantor::test {

// The planar arm: two links turning about world Y, shoulder at z = 0.1, both stretched along +x at
// q = 0. Link 1: 0.3 m, 2 kg with its centre at 0.15 m; link 2: 0.2 m, 1 kg with its centre at 0.1 m;
// the TCP at the end of link 2.
struct PlanarArm {
  static constexpr double L1 = 0.3, L2 = 0.2, m1 = 2, c1 = 0.15, m2 = 1, c2 = 0.1;
  static constexpr double v1 = 1.5, v2 = 2;  // velocity limits, rad/s
};

// extra2 goes into joint 2 (e.g. a <dynamics> element); effort2 is its effort limit.
inline std::string planarArmXml(double effort2 = 30, const std::string& extra2 = "") {
  auto inertial = [](double m, double c) {
    return "<inertial><origin xyz=\"" + std::to_string(c) + " 0 0\"/><mass value=\"" + std::to_string(m) +
           "\"/><inertia ixx=\"0.001\" iyy=\"0.01\" izz=\"0.01\" ixy=\"0\" ixz=\"0\" iyz=\"0\"/></inertial>";
  };
  using A = PlanarArm;
  return linkXml("base") + linkXml("l1", inertial(A::m1, A::c1)) + linkXml("l2", inertial(A::m2, A::c2)) +
         linkXml("tool0") +
         jointXml("j1", "revolute", "base", "l1",
                  "<origin xyz=\"0 0 0.1\"/><axis xyz=\"0 1 0\"/><limit lower=\"-2.5\" upper=\"2.5\" effort=\"50\" "
                  "velocity=\"1.5\"/>") +
         jointXml("j2", "revolute", "l1", "l2",
                  "<origin xyz=\"0.3 0 0\"/><axis xyz=\"0 1 0\"/><limit lower=\"-2.5\" upper=\"2.5\" effort=\"" +
                      std::to_string(effort2) + "\" velocity=\"2\"/>" + extra2) +
         jointXml("flange", "fixed", "l2", "tool0", "<origin xyz=\"0.2 0 0\"/>");
}

inline std::unique_ptr<RobotInstance> makeRobot(const std::string& body, RobotConfig cfg = {}) {
  return std::make_unique<RobotInstance>(std::make_shared<RobotModel>(parseBody(body)), std::move(cfg));
}

inline std::unique_ptr<RobotInstance> planarArm(double effort2 = 30, const std::string& extra2 = "") {
  RobotConfig cfg;
  cfg.base = "base";
  cfg.tip = "tool0";
  return makeRobot(planarArmXml(effort2, extra2), cfg);
}

// One revolute joint and a hand whose main finger opens from 0 to 0.04 m and whose second finger
// has its own travel of 0 … 0.02 m.
inline std::unique_ptr<RobotInstance> gripperArm() {
  std::string body = linkXml("base") + linkXml("l1") + linkXml("tool0") + linkXml("fa") + linkXml("fb") +
                     jointXml("j1", "revolute", "base", "l1",
                              "<axis xyz=\"0 0 1\"/><limit lower=\"-3\" upper=\"3\" effort=\"10\" velocity=\"1\"/>") +
                     jointXml("flange", "fixed", "l1", "tool0", "<origin xyz=\"0.3 0 0\"/>") +
                     jointXml("finger_a", "prismatic", "tool0", "fa",
                              "<axis xyz=\"0 1 0\"/>"
                              "<limit lower=\"0\" upper=\"0.04\" effort=\"10\" velocity=\"0.05\"/>") +
                     jointXml("finger_b", "prismatic", "tool0", "fb",
                              "<axis xyz=\"0 -1 0\"/>"
                              "<limit lower=\"0\" upper=\"0.02\" effort=\"10\" velocity=\"0.05\"/>");
  RobotConfig cfg;
  cfg.base = "base";
  cfg.tip = "tool0";
  cfg.gripper = Gripper{"finger_a", 0.04, 0, {{"finger_b", 0.02, 0}}};
  return makeRobot(body, cfg);
}

// The built-in MX58 through the load pipeline with its meshes (estimated inertia needs them). The
// meshes are part of the repository, so their absence is a failure recorded here; the answer is then
// null, and callers ASSERT it.
inline std::unique_ptr<RobotInstance> loadMx58() {
  const BuiltinDef* def = BUILTIN().byId("mx58_2");
  QueueExecutor executor;
  RobotLoader loader(executor);
  const std::filesystem::path meshes = loader.assetsDir() / "meshes" / "mx58";
  if (!def || !std::filesystem::is_directory(meshes)) {
    ADD_FAILURE() << "the built-in MX58 or its meshes at " << meshes << " are missing";
    return nullptr;
  }
  auto rb = awaitRobot(executor, [&](RobotReady ready) { loader.buildBuiltin(*def, nullptr, std::move(ready)); });
  if (rb) {
    EXPECT_TRUE(rb->missing.empty()) << "MX58 mesh missing: " << rb->missing.front();
  }
  return rb;
}

// Runs frames of dt for seconds (rounded to whole frames), calling each after every frame.
inline void runFor(Ctl& ctl, double seconds, double dt, const std::function<void()>& each = {}) {
  const int frames = static_cast<int>(seconds / dt + 0.5);
  for (int i = 0; i < frames; ++i) {
    ctl.update(dt);
    if (each) each();
  }
}

}  // namespace vantor::test
