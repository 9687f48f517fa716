// Chains of moves run through Ctl.update with a fixed frame time: fly-by corners passed at speed
// within the sideways acceleration allowed, stop points, braking for the end, the override, joint
// moves bounded by a TCP speed, and the protective stops of a Cartesian path.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/core/bus_events.h"
#include "engine/motion/planner.h"
#include "support/planner_support.h"

namespace vantor {
namespace {

using test::Recorder;
using test::translated;

class PlannerChain : public ::testing::Test {
protected:
  void SetUp() override { test::attachAtHome(e, test::mx58()); }
  M4 home() const { return e.ctl.rb->tcp(e.ctl.ref.q); }
  SegOptions lin(double v, double zone = 0) const {
    SegOptions o;
    o.v = v;
    o.zone = zone;
    return o;
  }
  Engine e;
};

// Sideways (normal) acceleration at frame k from central differences of the TCP positions.
double sideways(const Recorder& r, size_t k) {
  V3 v = (r.frames[k + 1].p - r.frames[k - 1].p) * (0.5 / r.dt);
  V3 a = (r.frames[k + 1].p - r.frames[k].p * 2 + r.frames[k - 1].p) * (1 / (r.dt * r.dt));
  double s = V3::len(v);
  if (s < 1e-9) return 0;
  V3 t = v * (1 / s);
  return V3::len(a - t * V3::dot(a, t));
}

// Two lines at 90° with a 10 mm zone: the corner starts 10 mm before the programmed point and ends
// 10 mm after it, and the TCP never stops. The corner is slowed only where it is tight, just enough
// to keep the sideways acceleration at the limit: at half override the TCP's own lower speed leaves
// it as much room, and at the studio's frame time no frame's step crosses the apex too fast.
TEST_F(PlannerChain, RightAngleCornerIsPassedAtSpeedWithinTheSidewaysLimit) {
  for (auto [override, frame] : {std::pair{1.0, 0.002}, std::pair{0.5, 0.002}, std::pair{1.0, 1.0 / 60}}) {
    SCOPED_TRACE(testing::Message() << "override " << override << ", frame " << frame);
    test::attachAtHome(e, *e.ctl.rb);
    e.ctl.override = override;
    M4 TA = translated(home(), {0.08, 0, 0});
    ASSERT_TRUE(moveL(e.ctl, TA, lin(0.25, 0.01)));
    ASSERT_TRUE(queueSeg(e.ctl, segL(e.ctl, planEnd(e.ctl), translated(TA, {0, 0, 0.08}), lin(0.25))));
    ASSERT_EQ(chainOf(e.ctl)->pieces.size(), 3u);
    EXPECT_EQ(chainOf(e.ctl)->pieces[1].type, Piece::Type::corner);

    Recorder r{e, frame};
    r.run();
    ASSERT_TRUE(r.finished);
    const V3 corner = M4::getTranslation(TA);
    const double travel = 0.25 * override * r.dt + 1e-6;
    double minSpeed = 1, peakSide = 0;
    for (size_t k = 1; k + 1 < r.frames.size(); ++k) {
      const double d = V3::dist(r.frames[k].p, corner);
      // Outside the zone on the lines, inside it in the corner; the corner is entered and left
      // within one frame's travel of the zone's edge.
      if (r.frames[k].piece != 1) EXPECT_GT(d, 0.01 - 1e-6) << k;
      if (r.frames[k].piece == 1) EXPECT_LT(d, 0.01) << k;
      if (r.frames[k].piece != r.frames[k - 1].piece) EXPECT_LT(d, 0.01 + travel) << k;
      if (d < 0.02) minSpeed = std::min(minSpeed, r.speed(k));
      peakSide = std::max(peakSide, sideways(r, k));
    }
    EXPECT_GT(minSpeed, 0.05 * override);
    EXPECT_LT(peakSide, CORNER_ACC * 1.02);
    // The corner is tight enough to be slowed, so the cap is what held the acceleration down.
    EXPECT_GT(peakSide, 0.8 * CORNER_ACC);
  }
}

// A joint move followed by a linear one: the corner is made in joint space and entered where the
// TCP is one zone radius from the joint move's end, which is when the next move counts as started.
TEST_F(PlannerChain, CornerWithAJointMoveIsMadeInJointSpace) {
  RobotInstance& rb = *e.ctl.rb;
  std::vector<double> qA = rb.home;
  qA[0] += 0.5;
  qA[1] += 0.2;
  M4 TA = rb.tcp(qA);
  SegOptions zoneA;
  zoneA.zone = 0.02;
  ASSERT_TRUE(moveJ(e.ctl, qA, zoneA));
  SegPtr B = segL(e.ctl, planEnd(e.ctl), translated(TA, {0, 0, 0.06}), lin(0.25));
  ASSERT_TRUE(queueSeg(e.ctl, B));
  ASSERT_EQ(chainOf(e.ctl)->pieces.size(), 3u);
  EXPECT_TRUE(chainOf(e.ctl)->pieces[1].corner->joint);

  std::optional<V3> atNext;
  std::string kindAtNext;
  Subscription sub = e.bus.on(ev::motionNext, [&](const BusArgs& a) {
    EXPECT_EQ(a.get<const Segment*>(0), B.get());
    atNext = M4::getTranslation(rb.tcp(e.ctl.ref.q));
  });
  EXPECT_FALSE(segStarted(*B));
  Recorder r(e, 0.004);
  r.run();
  ASSERT_TRUE(r.finished);
  ASSERT_TRUE(atNext);
  double nearest = 1, slowest = 1, travel = 0;
  for (size_t k = 1; k < r.frames.size(); ++k) {
    travel = std::max(travel, V3::dist(r.frames[k].p, r.frames[k - 1].p));
    double d = V3::dist(r.frames[k].p, M4::getTranslation(TA));
    if (d < nearest) {
      nearest = d;
      slowest = r.speed(k);
    }
  }
  // The event comes from inside the step, before the reference has moved into the corner: within
  // one frame's travel outside the zone.
  double atEvent = V3::dist(*atNext, M4::getTranslation(TA));
  EXPECT_GE(atEvent, 0.02 - 1e-6);
  EXPECT_LE(atEvent, 0.02 + travel);
  // Cut inside the zone, passed in motion.
  EXPECT_GT(nearest, 1e-3);
  EXPECT_LT(nearest, 0.02);
  EXPECT_GT(slowest, 0.02);
  EXPECT_EQ(e.ctl.state, CtlState::idle);
}

TEST_F(PlannerChain, MoveQueuedInsideTheZoneStartsFromAStop) {
  M4 T0 = home();
  M4 TA = translated(T0, {0.08, 0, 0});
  ASSERT_TRUE(moveL(e.ctl, TA, lin(0.25, 0.02)));
  Recorder r{e, 0.004};
  // Run until the TCP is inside the zone, then queue the next move.
  while (V3::dist(M4::getTranslation(e.ctl.rb->tcp(e.ctl.ref.q)), M4::getTranslation(TA)) > 0.015)
    e.ctl.update(r.dt);
  ASSERT_TRUE(queueSeg(e.ctl, segL(e.ctl, planEnd(e.ctl), translated(TA, {0, 0, 0.05}), lin(0.25))));
  EXPECT_EQ(chainOf(e.ctl)->pieces.back().nIn, 0.0);
  r.run();
  ASSERT_TRUE(r.finished);
  double nearest = 1, slowest = 1;
  for (size_t k = 1; k < r.frames.size(); ++k) {
    double d = V3::dist(r.frames[k].p, M4::getTranslation(TA));
    if (d < nearest) {
      nearest = d;
      slowest = r.speed(k);
    }
  }
  EXPECT_LT(nearest, 1e-5);
  EXPECT_LT(slowest, 0.25 * 0.05);
}

// Twenty 10 mm fly-by moves along a line at 0.25 m/s: the end lies far beyond the look-ahead at the
// start, yet the chain brakes in time, never faster than the move's acceleration (4 v = 1 m/s²), and
// keeps moving until it stops at the last point.
TEST_F(PlannerChain, ShortFlyByMovesBrakeInTimeForTheFinalStop) {
  M4 T = home();
  std::vector<SegPtr> segs;
  for (int k = 1; k <= 20; ++k) {
    M4 Tk = translated(T, {0.0, 0, 0.01 * k});
    SegPtr s = segL(e.ctl, planEnd(e.ctl), Tk, lin(0.25, k < 20 ? 0.003 : 0));
    ASSERT_TRUE(s);
    ASSERT_TRUE(k == 1 ? runSeg(e.ctl, s) : queueSeg(e.ctl, s));
    segs.push_back(s);
  }
  EXPECT_GT(chainOf(e.ctl)->pieces.size(), 12u + LOOK_AHEAD);
  int nexts = 0;
  Subscription sub = e.bus.on(ev::motionNext, [&] { ++nexts; });
  Recorder r{e, 0.004};
  r.run();
  ASSERT_TRUE(r.finished);
  EXPECT_EQ(nexts, 19);
  EXPECT_TRUE(std::all_of(segs.begin(), segs.end(), [](const SegPtr& s) { return segStarted(*s); }));
  // The acceleration over 40 ms windows (each frame's TCP is only as exact as the IK tolerance),
  // up to the last three frames. Braking frame by frame along the square-root profile steps down a
  // few per cent faster than the continuous profile as the speed nears 0, and the final frame ends
  // part-way through.
  double peakAcc = 0, topSpeed = 0;
  const size_t w = 10;
  for (size_t k = w; k + w + 3 < r.frames.size(); ++k) {
    V3 a = (r.frames[k + w].p - r.frames[k].p * 2 + r.frames[k - w].p) * (1 / std::pow(w * r.dt, 2));
    peakAcc = std::max(peakAcc, V3::len(a));
  }
  // Up to full speed, then down to the end: never slower at a fly-by point and faster again.
  bool braking = false, again = false;
  for (size_t k = 2; k < r.frames.size(); ++k) {
    topSpeed = std::max(topSpeed, r.speed(k));
    double change = r.speed(k) - r.speed(k - 1);
    if (change < -1e-3) braking = true;
    if (braking && change > 1e-3) again = true;
  }
  EXPECT_LT(peakAcc, 1.0 * 1.1);
  EXPECT_FALSE(again);
  EXPECT_NEAR(topSpeed, 0.25, 0.001);
  EXPECT_LT(r.speed(r.frames.size() - 1), 0.01);
  EXPECT_LT(V3::dist(r.frames.back().p, M4::getTranslation(segs.back()->M1)), 1e-5);
}

// A looping program queues each move as the one before starts: the chain lets finished pieces go.
TEST_F(PlannerChain, LongRunningChainsHoldOnlyWhatLiesAhead) {
  M4 T = home();
  auto target = [&](int k) { return translated(T, {0, k % 2 ? 0.02 : 0.0, 0.01 * (k % 3)}); };
  SegPtr pre = segL(e.ctl, here(e.ctl), target(1), lin(0.25, 0.005));
  ASSERT_TRUE(runSeg(e.ctl, pre));
  size_t most = 0;
  int queued = 1;
  while (e.ctl.motion) {
    if (segStarted(*pre) && queued < 200) {
      ++queued;
      pre = segL(e.ctl, planEnd(e.ctl), target(queued), lin(0.25, queued < 200 ? 0.005 : 0));
      ASSERT_TRUE(queueSeg(e.ctl, pre));
    }
    most = std::max(most, chainOf(e.ctl)->pieces.size());
    e.ctl.update(0.01);
  }
  EXPECT_EQ(queued, 200);
  EXPECT_LT(most, 40u);
  EXPECT_LT(V3::dist(M4::getTranslation(e.ctl.rb->tcp(e.ctl.ref.q)), M4::getTranslation(target(200))), 1e-5);
}

// A corner loose enough to need no slowing at full override: every piece takes ten times as long at
// 10 %. (A tight one is slowed less at a low override, as the TCP itself is slower there.)
TEST_F(PlannerChain, OverrideStretchesTimeAndKeepsTheGeometry) {
  auto runAt = [&](double override) {
    test::attachAtHome(e, *e.ctl.rb);
    e.ctl.override = override;
    M4 TA = translated(home(), {0.05, 0, 0});
    EXPECT_TRUE(moveL(e.ctl, TA, lin(0.1, 0.01)));
    EXPECT_TRUE(queueSeg(e.ctl, segL(e.ctl, planEnd(e.ctl), translated(TA, {0, 0.03, 0.03}), lin(0.1))));
    Recorder r{e, 0.002};
    r.run(60);
    EXPECT_TRUE(r.finished);
    return r;
  };
  Recorder fast = runAt(1), slow = runAt(0.1);
  // Up to the few frames by which the fast run's ramps and final partial frame differ from exact time.
  EXPECT_NEAR(slow.duration(), 10 * fast.duration(), 10 * 3 * fast.dt);
  // Every point of the slow run lies on the fast run's path (its polyline, up to the chord error).
  double worst = 0;
  for (const auto& f : slow.frames) {
    double best = 1;
    for (size_t k = 1; k < fast.frames.size(); ++k) {
      V3 a = fast.frames[k - 1].p, b = fast.frames[k].p, ab = b - a;
      double t = clamp(V3::dot(f.p - a, ab) / std::max(V3::dot(ab, ab), 1e-30), 0, 1);
      best = std::min(best, V3::dist(f.p, a + ab * t));
    }
    worst = std::max(worst, best);
  }
  EXPECT_LT(worst, 2e-5);
}

TEST_F(PlannerChain, MovesThatGoNowhereAreInstantaneous) {
  int done = 0;
  Subscription sub = e.bus.on(ev::motionDone, [&] { ++done; });
  std::vector<double> q = e.ctl.ref.q;
  ASSERT_TRUE(moveJ(e.ctl, q, {}));
  e.ctl.update(0.016);
  EXPECT_FALSE(e.ctl.motion);
  ASSERT_TRUE(moveL(e.ctl, home(), {}));
  e.ctl.update(0.016);
  EXPECT_FALSE(e.ctl.motion);
  EXPECT_EQ(done, 2);
  EXPECT_EQ(e.ctl.ref.q, q);
}

// Joint moves with a TCP speed: the TCP's straight distance at that speed bounds the time, never
// the joints beyond their limits.
TEST_F(PlannerChain, JointMoveWithATcpSpeed) {
  RobotInstance& rb = *e.ctl.rb;
  std::vector<double> qT = rb.home;
  qT[0] += 0.4;
  qT[2] += 0.3;
  double Lp = V3::dist(M4::getTranslation(rb.tcp(rb.home)), M4::getTranslation(rb.tcp(qT)));

  auto run = [&](SegOptions opt) {
    test::attachAtHome(e, rb);
    EXPECT_TRUE(moveJ(e.ctl, qT, opt));
    Recorder r{e, 0.004};
    r.run();
    std::vector<double> peak(qT.size());
    for (size_t k = 1; k < r.frames.size(); ++k)
      for (size_t d = 0; d < qT.size(); ++d)
        peak[d] = std::max(peak[d], std::abs(r.frames[k].q[d] - r.frames[k - 1].q[d]) / r.dt);
    return std::make_pair(r.duration(), peak);
  };
  // Slow TCP: full-speed time Lp / v plus a quarter second of ramps (the acceleration is 4 v).
  SegOptions slow;
  slow.v = 0.02;
  EXPECT_NEAR(run(slow).first, Lp / 0.02 + 0.25, 0.02);
  // Fast TCP: the joints at their limits decide.
  SegOptions fast;
  fast.v = 2;
  auto [t, peak] = run(fast);
  for (size_t d = 0; d < qT.size(); ++d) EXPECT_LE(peak[d], e.ctl.limitsOf(static_cast<int>(d)).v * 1.001) << d;
  EXPECT_LT(t, Lp / 0.02);
}

// The same TCP in another arm configuration (the last joint a full turn on): the TCP speed still
// scales the joints' full speed, by v / 1 m/s with at least 2 %.
TEST_F(PlannerChain, ReconfigurationRunsAtAFractionOfTheJointSpeed) {
  RobotInstance& rb = *e.ctl.rb;
  std::vector<double> q0 = rb.home, q1 = rb.home;
  q0[5] = -std::numbers::pi;
  q1[5] = std::numbers::pi;
  ASSERT_LT(V3::dist(M4::getTranslation(rb.tcp(q0)), M4::getTranslation(rb.tcp(q1))), 1e-6);
  ASSERT_LT(rotAngle(rb.tcp(q0), rb.tcp(q1)), 1e-6);
  test::attachAt(e, rb, q0);
  SegPtr full = segJ(e.ctl, here(e.ctl), q1, {});
  for (auto [v, fraction] : {std::pair{0.5, 0.5}, std::pair{0.01, 0.02}}) {
    SegOptions opt;
    opt.v = v;
    SegPtr s = segJ(e.ctl, here(e.ctl), q1, opt);
    EXPECT_NEAR(s->vs / full->vs, fraction, 1e-12) << v;
    EXPECT_NEAR(s->as / full->as, fraction, 1e-12) << v;
  }
}

}  // namespace
}  // namespace vantor
