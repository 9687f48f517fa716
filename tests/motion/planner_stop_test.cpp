// The two protective stops of a Cartesian piece, on a planar three-joint arm (links 0.4, 0.4, 0.1 m):
// a path that leaves the arm's reach on the way, and one that passes so close to the first joint's
// axis that a joint would have to turn faster than 1.6 × its limit.
#include <gtest/gtest.h>

#include <numbers>

#include "engine/motion/planner.h"
#include "support/planner_support.h"

namespace vantor {
namespace {

// The TCP pose in the plane: position (x, y), tool pointing along +x.
M4 planar(double x, double y) { return M4::translate(x, y, 0); }

std::vector<double> solve(const RobotInstance& rb, const M4& T, std::vector<double> seed) {
  IkResult r = rb.kin->ik(T, seed, rb.toolMat());
  EXPECT_TRUE(r.ok);
  return r.q;
}

TEST(PlannerStop, CartesianPathsThatCannotBeFollowed) {
  struct Case {
    const char* what;
    double vlim;  // joint velocity limits, rad/s
    V3 start, via, end;
    bool arc;
    const char* msg;
  };
  const Case cases[] = {
      // The arc bulges 0.3 m beyond the reach; both of its ends are reachable.
      {"arc out of reach", 10, {0.6, 0.2, 0}, {1.2, 0, 0}, {0.6, -0.2, 0}, true,
       "MoveC path not feasible near p7 (out of reach or singular)"},
      // The wrist passes 30 mm from the first joint's axis at 0.25 m/s: about 8 rad/s there.
      {"line past the axis", 2, {0.13, 0.3, 0}, {}, {0.13, -0.3, 0}, false,
       "j1 would exceed its speed limit on this path (near a singularity)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::unique_ptr<RobotInstance> rb = test::planarArm({0.4, 0.4, 0.1}, 3.1, c.vlim);
    Engine e;
    test::attachAt(e, *rb, solve(*rb, planar(c.start.x, c.start.y), {0.3, 1.2, -1.5}));
    SegOptions opt;
    opt.label = "p7";
    ASSERT_TRUE(c.arc ? moveC(e.ctl, planar(c.via.x, c.via.y), planar(c.end.x, c.end.y), opt)
                      : moveL(e.ctl, planar(c.end.x, c.end.y), opt))
        << e.ctl.segErr;
    test::Recorder r(e, 0.004);
    r.run();
    EXPECT_EQ(e.ctl.state, CtlState::stopped);
    ASSERT_TRUE(e.ctl.fault);
    EXPECT_EQ(e.ctl.fault->msg, c.msg);
    // Held where it was measured, short of the end.
    EXPECT_EQ(e.ctl.ref.q, rb->q);
    EXPECT_GT(V3::dist(M4::getTranslation(rb->tcp()), c.end), 0.05);
  }
}

}  // namespace
}  // namespace vantor
