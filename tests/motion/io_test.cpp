// Digital I/O: values reduced to 0 or 1, one "io" event per change, and the gripper output that
// commands the gripper (whose own command writes the output without re-entering).
#include "engine/motion/io.h"

#include <gtest/gtest.h>

#include <tuple>
#include <vector>

#include "engine/app/engine.h"
#include "engine/core/bus_events.h"
#include "support/ctl_robots.h"

namespace vantor {
namespace {

using Event = std::tuple<std::string, int, int>;

struct IoEvents {
  std::vector<Event> seen;
  Subscription sub;
  explicit IoEvents(Engine& e) {
    sub = e.bus.on(ev::io, [this](const BusArgs& a) {
      seen.emplace_back(a.get<std::string>(0), a.get<int>(1), a.get<int>(2));
    });
  }
};

TEST(IO, ChangesAreReducedToBitsAndAnnouncedOnce) {
  Engine e;
  IoEvents events(e);
  EXPECT_EQ(e.io.doNames[0], "Gripper");
  EXPECT_EQ(e.io.diNames[0], "Part detected");
  e.io.setDO(3, 1);
  e.io.setDO(3, 1);
  e.io.setDI(0, 5);
  e.io.setDI(0, 2);
  e.io.setDI(0, 0);
  e.io.setDO(8, 1);  // no such signal
  EXPECT_EQ(e.io.dout[3], 1);
  EXPECT_EQ(e.io.di[0], 0);
  EXPECT_EQ(events.seen, (std::vector<Event>{{"do", 3, 1}, {"di", 0, 1}, {"di", 0, 0}}));
}

TEST(IO, GripperOutputCommandsTheGripper) {
  Engine e;
  auto rb = test::gripperArm();
  e.ctl.attach(rb.get());
  IoEvents events(e);
  e.io.setDO(e.ctl.gripperDO, 1);
  ASSERT_TRUE(e.ctl.grip);
  test::runFor(e.ctl, 2, 0.02);
  EXPECT_NEAR(rb->q[rb->kin->dofIndex.at("finger_a")], 0, 1e-9);  // closed
  e.io.setDO(e.ctl.gripperDO, 0);
  test::runFor(e.ctl, 2, 0.02);
  EXPECT_NEAR(rb->q[rb->kin->dofIndex.at("finger_a")], 0.04, 1e-9);  // open
  EXPECT_NEAR(rb->q[rb->kin->dofIndex.at("finger_b")], 0.02, 1e-9);
  // The gripper writes the output it was commanded through only once.
  EXPECT_EQ(events.seen, (std::vector<Event>{{"do", 0, 1}, {"do", 0, 0}}));

  // A gripper command from elsewhere writes the output itself, with its event.
  e.ctl.gripper(GripCmd::close);
  EXPECT_EQ(e.io.dout[0], 1);
  EXPECT_EQ(events.seen.back(), (Event{"do", 0, 1}));
}

}  // namespace
}  // namespace vantor
