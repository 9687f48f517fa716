// Segment geometry and corners, without running them: circular arcs through their three points,
// the refusals of unreachable and collinear moves, the distance along a segment, and the zone of a
// corner shrinking to half the shorter move.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/motion/planner.h"
#include "support/planner_support.h"

namespace vantor {
namespace {

using test::translated;

class PlannerSegment : public ::testing::Test {
protected:
  void SetUp() override { test::attachAtHome(e, test::mx58()); }
  M4 home() const { return e.ctl.rb->tcp(e.ctl.ref.q); }
  Engine e;
};

TEST_F(PlannerSegment, ArcRunsThroughItsThreePointsAtOneRadius) {
  M4 T0 = home();
  M4 via = translated(T0, {0.04, 0.04, 0});
  M4 T1 = translated(T0, {0.08, 0, 0});
  SegPtr s = segC(e.ctl, here(e.ctl), via, T1, {});
  ASSERT_TRUE(s) << e.ctl.segErr;
  V3 p0 = M4::getTranslation(T0), p1 = M4::getTranslation(via), p2 = M4::getTranslation(T1);
  // The circle through these points has its centre at p0 + (0.04, 0, 0) and radius 0.04.
  V3 c = p0 + V3{0.04, 0, 0};
  double nearVia = 1, length = 0;
  V3 prev = s->tcp(0);
  for (int k = 0; k <= 400; ++k) {
    V3 p = s->tcp(k / 400.0);
    EXPECT_NEAR(V3::dist(p, c), 0.04, 1e-6);
    nearVia = std::min(nearVia, V3::dist(p, p1));
    length += V3::dist(p, prev);
    prev = p;
  }
  EXPECT_LT(nearVia, 1e-4);
  EXPECT_LT(V3::dist(s->tcp(1), p2), 1e-6);
  EXPECT_NEAR(s->len, length, 1e-6);
  EXPECT_NEAR(s->len, std::numbers::pi * 0.04, 1e-6);
  // The end pose was solved before anything moves.
  EXPECT_LT(V3::dist(M4::getTranslation(e.ctl.rb->tcp(s->q1)), p2), 1e-5);
}

TEST_F(PlannerSegment, UnplannableCartesianMovesAreRefusedWithTheirReason) {
  M4 T0 = home();
  struct Case {
    const char* what;
    bool arc;
    V3 via, end;
    const char* msg;
  };
  const Case cases[] = {
      {"via halfway", true, {0.02, 0, 0}, {0.04, 0, 0}, "MoveC: the three points are collinear."},
      {"via beyond the end", true, {0.06, 0, 0}, {0.04, 0, 0}, "MoveC: the three points are collinear."},
      {"line far away", false, {}, {3, 0, 0}, "MoveL: target is out of reach."},
      {"arc far away", true, {1.5, 1.5, 0}, {3, 0, 0}, "MoveC: target is out of reach."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    e.ctl.segErr.clear();
    SegPtr s = c.arc ? segC(e.ctl, here(e.ctl), translated(T0, c.via), translated(T0, c.end), {})
                     : segL(e.ctl, here(e.ctl), translated(T0, c.end), {});
    EXPECT_FALSE(s);
    EXPECT_EQ(e.ctl.segErr, c.msg);
    EXPECT_FALSE(runSeg(e.ctl, s));
    EXPECT_EQ(e.toast.items().back().text, c.msg);
    EXPECT_FALSE(e.ctl.motion);
  }
}

// The TCP at uAtDist lies at that distance from the end or the start, measured by forward kinematics.
TEST_F(PlannerSegment, DistanceAlongJointAndLinearSegments) {
  RobotInstance& rb = *e.ctl.rb;
  std::vector<double> q1 = rb.home;
  q1[0] += 0.6;
  q1[1] += 0.3;
  SegPtr j = segJ(e.ctl, here(e.ctl), q1, {});
  SegPtr l = segL(e.ctl, here(e.ctl), translated(home(), {0.05, 0.02, -0.03}), {});
  ASSERT_TRUE(l);
  for (const SegPtr& s : {j, l})
    for (double z : {0.005, 0.02}) {
      double uEnd = uAtDist(*s, z, true), uStart = uAtDist(*s, z, false);
      std::vector<double> q(rb.home.size());
      auto tcpAt = [&](double u) {
        if (!s->joint) return M4::getTranslation(s->M(u));
        s->q(u, q);
        return M4::getTranslation(rb.tcp(q));
      };
      EXPECT_NEAR(V3::dist(tcpAt(uEnd), M4::getTranslation(s->M1)), z, 1e-6) << s->kind << " z " << z;
      EXPECT_NEAR(V3::dist(tcpAt(uStart), M4::getTranslation(s->M0)), z, 1e-6) << s->kind << " z " << z;
    }
  // Beyond the whole move: its start (from the end) or its end (from the start).
  EXPECT_EQ(uAtDist(*j, 10, true), 0);
  EXPECT_EQ(uAtDist(*j, 10, false), 1);
}

TEST_F(PlannerSegment, ZoneShrinksToHalfTheShorterMove) {
  M4 T0 = home();
  struct Case {
    double lenA, lenB, zone, z;
  };
  const Case cases[] = {
      {0.04, 0.10, 0.5, 0.02},
      {0.10, 0.04, 0.5, 0.02},
      {0.10, 0.08, 0.01, 0.01},
      {0.10, 0.08, 0.045, 0.04},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.lenA << " " << c.lenB << " zone " << c.zone);
    SegOptions opt;
    opt.zone = c.zone;
    M4 TA = translated(T0, {c.lenA, 0, 0});
    SegPtr A = segL(e.ctl, here(e.ctl), TA, opt);
    SegPtr B = segL(e.ctl, {A->q1, A->M1}, translated(TA, {0, 0, c.lenB}), opt);
    ASSERT_TRUE(A && B);
    std::optional<CornerPlan> k = makeCorner(A, B, c.zone);
    ASSERT_TRUE(k);
    const Corner& cn = *k->piece.corner;
    V3 corner = M4::getTranslation(TA);
    EXPECT_NEAR(V3::dist(V3{cn.P0[0], cn.P0[1], cn.P0[2]}, corner), c.z, 1e-6);
    EXPECT_NEAR(V3::dist(V3{cn.P2[0], cn.P2[1], cn.P2[2]}, corner), c.z, 1e-6);
  }
}

TEST_F(PlannerSegment, NoCornerWithoutRoom) {
  M4 T0 = home();
  SegOptions opt;
  opt.zone = 1e-4;
  SegPtr A = segL(e.ctl, here(e.ctl), translated(T0, {0.05, 0, 0}), opt);
  SegPtr B = segL(e.ctl, {A->q1, A->M1}, translated(T0, {0.05, 0.05, 0}), opt);
  EXPECT_FALSE(makeCorner(A, B, 1e-4));
  EXPECT_TRUE(makeCorner(A, B, 0.01));
  // A move that goes nowhere is instantaneous and cannot be cornered.
  SegPtr still = segJ(e.ctl, {A->q1, A->M1}, A->q1, opt);
  EXPECT_FALSE(std::isfinite(still->vs));
  EXPECT_FALSE(makeCorner(A, still, 0.01));
}

}  // namespace
}  // namespace vantor
