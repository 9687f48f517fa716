// The corner rules that keep a fly-by faster than a stop: a corner that turns back, or that its
// speed caps would make slower than stopping, shrinks or becomes a stop point; caps slow only the
// stretch where the curve is tight; the speed inside a corner follows its arc length; corners that
// meet exactly are chained. Chains of lines run through Ctl.update at the studio's frame time.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

#include "engine/motion/planner.h"
#include "engine/motion/speed_profile.h"
#include "support/planner_support.h"

namespace vantor {
namespace {

using test::Recorder;
using test::translated;

constexpr double kFrame = 0.0166;

// A line to a point given as an offset from the home TCP (m), at v (m/s) with a zone (m).
struct Leg {
  V3 d;
  double v = 0.2, zone = 0;
};

class PlannerCorner : public ::testing::Test {
protected:
  void SetUp() override { test::attachAtHome(e, test::mx58()); }

  // Puts the arm at rest at the first leg's point, queues lines through the others (with their
  // zones, or all as stop points) and runs them at the override given.
  Recorder runLines(const std::vector<Leg>& legs, bool zones, double override) {
    restAt(legs[0].d);
    e.ctl.override = override;
    const M4 T0 = home();
    for (size_t k = 1; k < legs.size(); ++k) {
      SegOptions opt;
      opt.v = legs[k].v;
      opt.zone = zones ? legs[k].zone : 0;
      SegPtr s = segL(e.ctl, planEnd(e.ctl), translated(T0, legs[k].d), opt);
      EXPECT_TRUE(s && (k == 1 ? runSeg(e.ctl, s) : queueSeg(e.ctl, s))) << e.ctl.segErr;
    }
    corners = 0;
    for (const Piece& p : chainOf(e.ctl)->pieces) corners += p.type == Piece::Type::corner;
    Recorder r{e, kFrame};
    r.run(120);
    EXPECT_TRUE(r.finished);
    return r;
  }

  // The home TCP, and the arm put at rest with its TCP moved from there by d.
  M4 home() const { return e.ctl.rb->tcp(e.ctl.rb->home); }
  void restAt(const V3& d) {
    RobotInstance& rb = *e.ctl.rb;
    IkResult start = rb.kin->ik(translated(home(), d), rb.home, rb.toolMat());
    EXPECT_TRUE(start.ok);
    test::attachAt(e, rb, start.q);
  }

  Engine e;
  int corners = 0;  // in the chain last run
};

// From A to B and on to a third point 0.2 m away, turned by deg from the way in (180°: back to A).
std::vector<Leg> turn(double deg, double zone, double v) {
  const double a = deg * std::numbers::pi / 180;
  const V3 A{0.1, 0.1, 0}, B{0.1, -0.1, 0};
  return {{A}, {B, v, zone}, {B + V3{-std::sin(a), -std::cos(a), 0} * 0.2, v}};
}

// A reversal used to stop the TCP a zone radius short of its point and creep on at micrometres a
// second; so did near-reversals, ever slower the closer they came to turning back.
TEST_F(PlannerCorner, TurnsBackAndNearlySoAreNeverSlowerThanStopping) {
  struct Case {
    double deg, zone;
  } cases[] = {{180, 0.001}, {180, 0.01}, {180, 0.1}, {179.5, 0.05}, {179, 0.05},
               {178, 0.05},  {170, 0.05}, {160, 0.05}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.deg << "° zone " << c.zone);
    const std::vector<Leg> legs = turn(c.deg, c.zone, 0.2);
    const double stopping = runLines(legs, false, 0.5).duration();
    const Recorder flyBy = runLines(legs, true, 0.5);
    EXPECT_LE(flyBy.duration(), stopping);
    // Turning right back, the TCP stops on its point.
    const V3 B = M4::getTranslation(translated(home(), legs[1].d));
    double nearest = 1;
    for (const auto& f : flyBy.frames) nearest = std::min(nearest, V3::dist(f.p, B));
    if (c.deg == 180) EXPECT_LT(nearest, 1e-5);
  }
}

// In joint space a corner has no speed cap: turning back there would flip the joints' direction in
// one step, so it is a stop point too.
TEST_F(PlannerCorner, JointMovesThatTurnBackStop) {
  RobotInstance& rb = *e.ctl.rb;
  std::vector<double> out = rb.home, across = rb.home;
  out[0] += 0.4;
  across[0] += 0.4;
  across[1] += 0.4;
  SegOptions zone;
  zone.zone = 0.02;
  SegPtr A = segJ(e.ctl, here(e.ctl), out, zone);
  EXPECT_FALSE(makeCorner(A, segJ(e.ctl, {A->q1, A->M1}, rb.home, {}), 0.02));
  std::optional<CornerPlan> turn = makeCorner(A, segJ(e.ctl, {A->q1, A->M1}, across, {}), 0.02);
  ASSERT_TRUE(turn);
  EXPECT_TRUE(turn->piece.corner->joint);
}

// At 1 m/s one speed cap for the whole corner, set by its tightest point, made every turn of 90° or
// more slower than stopping; so did a cap taken against the faster side's speed where the speed
// changes across the corner.
TEST_F(PlannerCorner, ZonesAreFasterThanStoppingAtSpeedAndAcrossSpeedChanges) {
  struct Case {
    const char* name;
    std::vector<Leg> legs;
    double slowest;  // the lowest TCP speed near the corner, m/s at full override
  } cases[] = {
      {"90° z100", turn(90, 0.1, 1), 0.2},
      {"120° z100", turn(120, 0.1, 1), 0.1},
      {"150° z100", turn(150, 0.1, 1), 0.05},
      {"1000 to 100 mm/s, 90° z50", {{{0.1, 0.1, 0}}, {{0.1, -0.1, 0}, 1, 0.05}, {{-0.1, -0.1, 0}, 0.1}}, 0.08},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const double stopping = runLines(c.legs, false, 1).duration();
    const Recorder flyBy = runLines(c.legs, true, 1);
    EXPECT_EQ(corners, 1);
    EXPECT_LT(flyBy.duration(), 0.95 * stopping);
    const V3 B = M4::getTranslation(translated(home(), c.legs[1].d));
    double slowest = 1;
    for (size_t k = 1; k < flyBy.frames.size(); ++k)
      if (V3::dist(flyBy.frames[k].p, B) < c.legs[1].zone) slowest = std::min(slowest, flyBy.speed(k));
    EXPECT_GT(slowest, c.slowest);
  }
}

// Twenty lines of 10 mm: the zone is clamped to half of each, so every corner begins exactly where
// the one before it ended. Refusing those made every second point a stop.
TEST_F(PlannerCorner, CornersThatMeetExactlyAreChained) {
  for (double zone : {0.005, 0.01, 0.05}) {
    SCOPED_TRACE(zone);
    std::vector<Leg> legs;
    for (int k = 0; k <= 20; ++k) legs.push_back({{0.1, 0.1 - 0.01 * k, 0}, 0.25, k < 20 ? zone : 0});
    const Recorder r = runLines(legs, true, 1);
    EXPECT_EQ(corners, 19);
    // Never slower at a point in the middle than full speed allows on the way to the end.
    double slowest = 1;
    const double y0 = r.frames[0].p.y;
    for (size_t k = 1; k < r.frames.size(); ++k) {
      const double y = r.frames[k].p.y - y0;
      if (y < -0.04 && y > -0.16) slowest = std::min(slowest, r.speed(k));
    }
    EXPECT_NEAR(slowest, 0.25, 0.01);
  }
}

// Inside a corner the TCP runs at the corner's speed, which changes evenly from one move's speed to
// the other's: it follows the curve's arc length, not a linear reading of its length table.
TEST_F(PlannerCorner, TheSpeedInsideACornerFollowsItsArcLength) {
  struct Case {
    const char* name;
    double deg, vA, vB;
  } cases[] = {{"90°", 90, 0.1, 0.1}, {"150°", 150, 0.05, 0.05}, {"60°, 0.1 to 0.02 m/s", 60, 0.1, 0.02}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<Leg> legs = turn(c.deg, 0.05, c.vA);
    restAt(legs[0].d);
    SegOptions a, b;
    a.v = c.vA;
    a.zone = 0.05;
    b.v = c.vB;
    SegPtr A = segL(e.ctl, here(e.ctl), translated(home(), legs[1].d), a);
    SegPtr B = segL(e.ctl, {A->q1, A->M1}, translated(home(), legs[2].d), b);
    std::optional<CornerPlan> plan = makeCorner(A, B, 0.05);
    ASSERT_TRUE(plan);
    const Corner& k = *plan->piece.corner;
    double worst = 0;
    const int samples = 2000;
    std::array<double, 3> a0, a1;
    for (int j = 0; j < samples; ++j) {
      const double x0 = k.tau * j / samples, x1 = k.tau * (j + 1) / samples;
      k.point(k.tAt(x0), a0);
      k.point(k.tAt(x1), a1);
      // The full-speed speed in the middle of the step: V0 · e^(x·dV/L).
      const double x = (x0 + x1) / 2;
      const double v = k.constant ? k.V0 : k.V0 * std::exp(x * k.dV / k.L);
      const double moved = V3::dist({a0[0], a0[1], a0[2]}, {a1[0], a1[1], a1[2]}) / (x1 - x0);
      worst = std::max(worst, std::abs(moved / v - 1));
    }
    EXPECT_LT(worst, 1e-3);
  }
}

// The fastest run of the speed over stretches, against closed forms.
TEST(SpeedProfile, FastestTimesMatchClosedForms) {
  struct Case {
    const char* name;
    std::vector<Stretch> run;
    RunEnds ends;
    double expected;
  } cases[] = {
      // From rest to rest, never reaching the cap: a triangle, 2√(τ/α).
      {"triangle", {{1, 10, 4}}, {}, 2 * std::sqrt(1.0 / 4)},
      // Up to the cap, along it, down again: 1 / α each way plus the rest at the cap.
      {"trapezoid", {{2, 1, 4}}, {}, 2 * 0.25 + (2 - 2 * 0.125)},
      // In and out at full speed through a stop: each half brakes to 0, one triangle each.
      // In and out at full speed through a stop: a second at full speed, and 1 / α lost to the stop.
      {"stop", {{0.5, 1, 4, true}, {0.5, 1, 4}}, {1, 4, 1, 4}, 1 + 0.25},
      // In at full speed through a stretch capped at half: the braking before it counts.
      {"cap", {{1, 0.5, 4}}, {1, 4, 0.5, 4}, (0.5 * 0.5) / (2 * 4 * 1) + 2},
  };
  for (const Case& c : cases) EXPECT_NEAR(fastestTime(c.run, c.ends), c.expected, 1e-12) << c.name;
}

}  // namespace
}  // namespace vantor
