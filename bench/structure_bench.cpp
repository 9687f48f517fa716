// A structure edit as a dragged number field makes it: a joint origin of a 30-link robot changed,
// the robot rebuilt in the studio's way (kinematics, dynamics, spheres, controller and safety
// attached again) and one display frame stepped with it.
#include <benchmark/benchmark.h>

#include <memory>
#include <sstream>
#include <string>

#include "engine/app/engine.h"
#include "engine/core/queue_executor.h"

namespace {

using namespace vantor;

struct Quiet {
  std::ostringstream sink;
  StreamConsole console{sink};
};

// 29 revolute joints in a chain, every link a box 0.3 m long, alternating axes.
std::string thirtyLinks() {
  std::string out = "<robot name=\"chain30\">";
  for (int i = 0; i < 30; ++i)
    out += "<link name=\"l" + std::to_string(i) +
           "\"><visual><origin xyz=\"0 0 0.15\"/><geometry><box size=\"0.06 0.06 0.3\"/></geometry></visual>"
           "<inertial><mass value=\"1\"/><inertia ixx=\"0.01\" iyy=\"0.01\" izz=\"0.001\" ixy=\"0\" ixz=\"0\" iyz=\"0\"/></inertial></link>";
  for (int i = 1; i < 30; ++i)
    out += "<joint name=\"j" + std::to_string(i) + "\" type=\"revolute\"><parent link=\"l" + std::to_string(i - 1) +
           "\"/><child link=\"l" + std::to_string(i) + "\"/><origin xyz=\"0 0 0.3\"/><axis xyz=\"" +
           (i % 2 ? "0 0 1" : "0 1 0") + "\"/><limit lower=\"-3\" upper=\"3\" effort=\"10\" velocity=\"2\"/></joint>";
  return out + "</robot>";
}

void BM_JointOriginEditOn30Links(benchmark::State& state) {
  Quiet quiet;
  QueueExecutor executor;
  Engine e({&quiet.console, nullptr, &executor, nullptr});
  e.app.boot();
  executor.runUntil([&] { return e.app.running(); });
  RobotConfig cfg;
  cfg.base = "l0";
  cfg.tip = "l29";
  auto rb = std::make_unique<RobotInstance>(std::make_shared<RobotModel>(URDF::parse(thirtyLinks())), cfg);
  e.app.addRobot(std::move(rb), true);
  executor.runUntil([&] { return e.library.active() && e.library.active()->model->links.size() == 30; });
  if (!e.library.active() || e.library.active()->model->links.size() != 30) state.SkipWithError("robot not active");
  const uint64_t version = e.library.active()->version;
  double now = 0, z = 0.3;
  for (auto _ : state) {
    z = z > 0.35 ? 0.3 : z + 0.001;
    e.structure.setJoint("j15", {{"xyz", {0.0, 0.0, z}}});
    e.app.frame(now += 1000.0 / 60);
  }
  // Every edit must have rebuilt the robot, or the figure measures nothing.
  if (e.library.active()->version - version != state.iterations()) state.SkipWithError("an edit did not rebuild");
}
BENCHMARK(BM_JointOriginEditOn30Links)->Unit(benchmark::kMillisecond);

}  // namespace
