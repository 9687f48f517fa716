// Keeping the TCP on a conveyor after a tracked move, through the conveyor-frame seam, and the
// protective stop when the part leaves the robot's reach.
#include <gtest/gtest.h>

#include "engine/app/engine.h"
#include "engine/core/bus_events.h"
#include "engine/motion/controller.h"
#include "support/ctl_robots.h"

namespace vantor {
namespace {

// A tracked move that has already arrived.
class ArrivedOnConveyor : public Motion {
public:
  ArrivedOnConveyor() : Motion("movel", "pick") {}
  bool update(double) override { return true; }
  std::string trackedWobj() const override { return "cnv1"; }
};

TEST(CtlTrack, TcpStaysOnTheConveyorUntilThePartLeavesTheReach) {
  auto rb = test::loadMx58();
  ASSERT_TRUE(rb);
  Engine e;
  e.ctl.attach(rb.get());
  double belt = 0;  // how far the belt has carried its frame along world y
  e.frames.user.push_back({.name = "cnv1", .conv = 4});
  e.frames.conveyorFrame = [&](const WorkObject& u) -> std::optional<M4> {
    if (u.conv != 4) return std::nullopt;
    return M4::translate(0.3, belt, 0.1);
  };
  int done = 0;
  auto sub = e.bus.on(ev::motionDone, [&] { ++done; });
  e.ctl.startMotion(std::make_shared<ArrivedOnConveyor>());
  const V3 p0 = M4::getTranslation(rb->tcp());
  e.ctl.update(0.02);
  EXPECT_EQ(done, 1);
  ASSERT_TRUE(e.ctl.trackHold);
  EXPECT_EQ(e.ctl.trackHold->name, "cnv1");

  for (int i = 1; i <= 20; ++i) {
    belt = 0.001 * i;
    e.ctl.update(0.02);
    EXPECT_LT(V3::dist(M4::getTranslation(rb->tcp()), p0 + V3{0, belt, 0}), 2e-5) << "frame " << i;
  }
  EXPECT_EQ(e.ctl.state, CtlState::idle);
  double speed = 0;
  for (double v : e.ctl.ref.qd) speed = std::max(speed, std::abs(v));
  EXPECT_GT(speed, 0);  // the reference moves with the belt

  belt = 5;
  e.ctl.update(0.02);
  EXPECT_EQ(e.ctl.state, CtlState::stopped);
  EXPECT_EQ(e.ctl.fault->msg, "Conveyor tracking: the part has left the robot’s reach");
  EXPECT_FALSE(e.ctl.trackHold);

  // A new motion ends the hold.
  e.ctl.reset();
  belt = 0;
  e.ctl.startMotion(std::make_shared<ArrivedOnConveyor>());
  e.ctl.update(0.02);
  ASSERT_TRUE(e.ctl.trackHold);
  ASSERT_TRUE(e.ctl.jog({.joint = 0}));
  EXPECT_FALSE(e.ctl.trackHold);
}

}  // namespace
}  // namespace vantor
