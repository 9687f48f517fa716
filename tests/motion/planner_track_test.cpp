// Moves that follow a conveyor work object: the path is re-derived every step from the conveyor's
// frame as it is then, so the move ends on the target where the conveyor has carried it.
#include <gtest/gtest.h>

#include "engine/motion/planner.h"
#include "support/planner_support.h"

namespace vantor {
namespace {

class PlannerTrack : public ::testing::Test {
protected:
  void SetUp() override {
    test::attachAtHome(e, test::mx58());
    WorkObject belt;
    belt.name = "belt";
    belt.conv = 3;
    e.frames.user.push_back(belt);
    // The belt runs along world y at 40 mm/s from the TCP's start position.
    origin = M4::getTranslation(e.ctl.rb->tcp(e.ctl.ref.q));
    e.frames.conveyorFrame = [this](const WorkObject&) -> std::optional<M4> {
      return M4::translate(origin + V3{0, 0.04 * e.ctl.simTime, 0});
    };
  }
  // A target on the belt, relative to its frame: the start pose moved by d.
  SegOptions onBelt(const V3& d) const {
    SegOptions o;
    o.track = "belt";
    o.zone = 0.02;
    o.T1rel = M4::translate(d) * matRot(e.ctl.rb->tcp(e.ctl.ref.q));
    return o;
  }
  M4 beltNow() const { return *e.frames.conveyorFrame(e.frames.user[0]); }
  Engine e;
  V3 origin;
};

TEST_F(PlannerTrack, TrackedMovesEndOnTheTargetWhereTheBeltHasCarriedIt) {
  RobotInstance& rb = *e.ctl.rb;
  for (const char* kind : {"movel", "movej"}) {
    SCOPED_TRACE(kind);
    test::attachAtHome(e, rb);
    SegOptions opt = onBelt({0.03, 0, -0.02});
    opt.v = 0.05;
    M4 T1 = beltNow() * *opt.T1rel;
    SegPtr s;
    if (std::string(kind) == "movel") {
      s = segL(e.ctl, here(e.ctl), T1, opt);
    } else {
      IkResult r = rb.kin->ik(T1, e.ctl.ref.q, rb.toolMat());
      ASSERT_TRUE(r.ok);
      s = segJ(e.ctl, here(e.ctl), r.q, opt);
    }
    ASSERT_TRUE(s);
    EXPECT_EQ(s->track, "belt");
    EXPECT_EQ(s->zone, 0);
    ASSERT_TRUE(runSeg(e.ctl, s));
    // Nothing is queued behind a tracked move.
    EXPECT_FALSE(queueSeg(e.ctl, segJ(e.ctl, planEnd(e.ctl), rb.home, {})));
    test::Recorder r(e, 0.01);
    r.run();
    ASSERT_TRUE(r.finished);
    ASSERT_GT(r.duration(), 0.7);
    M4 there = beltNow() * *opt.T1rel;
    EXPECT_LT(V3::dist(M4::getTranslation(rb.tcp(e.ctl.ref.q)), M4::getTranslation(there)), 1e-3);
    // Far from where the target was when the move was planned.
    EXPECT_GT(V3::dist(M4::getTranslation(there), M4::getTranslation(T1)), 0.025);
    // The controller keeps the TCP on the belt afterwards.
    ASSERT_TRUE(e.ctl.trackHold);
    EXPECT_EQ(e.ctl.trackHold->name, "belt");
  }
}

TEST_F(PlannerTrack, WithoutConveyorTrackingTheMoveIsPlain) {
  e.frames.conveyorFrame = nullptr;
  SegPtr s = segL(e.ctl, here(e.ctl), e.ctl.rb->tcp(e.ctl.ref.q), onBelt({0.01, 0, 0}));
  ASSERT_TRUE(s);
  EXPECT_FALSE(s->tracked());
  EXPECT_EQ(s->zone, 0.02);
}

}  // namespace
}  // namespace vantor
