// Every motion generator and solver keeps the joints within their limits when it is driven against
// them: inverse kinematics (local and global), turn unwrapping, joint and Cartesian jogging, the
// servo, the controlled stop, and the velocity and effort modes. One table; each row pushes past a
// limit and must come to rest on it, never beyond.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>

#include "engine/app/engine.h"
#include "engine/kin/kinematics.h"
#include "support/ctl_robots.h"
#include "support/kin_urdf.h"

namespace vantor {
namespace {

constexpr double dt = 0.01;

// How far the joint vectors seen went past their limits (linked limits included), and whether any
// of them reached a limit at all: a row that never gets there would prove nothing.
struct LimitWatch {
  double beyond = 0;
  bool reached = false;
  void see(const Kin& kin, std::span<const double> q) {
    for (int d = 0; d < kin.n; ++d) {
      auto [lo, hi] = kin.limits(d, q);
      beyond = std::max({beyond, lo - q[d], q[d] - hi});
      reached = reached || q[d] <= lo + 1e-6 || q[d] >= hi - 1e-6;
    }
  }
};

// The planar arm of the controller tests (both joints ±2.5 rad, 1.5 and 2 rad/s) at full override and
// jog speed, without the safety monitor: it swings below the floor plane.
struct Rig {
  Rig() {
    e.ctl.safety = {};
    e.ctl.attach(rb.get());
    e.ctl.override = 1;
    e.ctl.jogSpeed = 1;
  }
  // Runs frames, watching the reference and the measured joints after each.
  void run(double seconds, const std::function<void()>& each = {}) {
    test::runFor(e.ctl, seconds, dt, [&] {
      if (each) each();
      watch.see(*rb->kin, e.ctl.ref.q);
      watch.see(*rb->kin, rb->q);
    });
  }
  Engine e;
  std::unique_ptr<RobotInstance> rb = test::planarArm();
  LimitWatch watch;
};

// One revolute joint with more than a turn of travel, [0, 7] rad, for the solvers that may take a
// joint a turn round.
Kin turningJoint() {
  Kin kin(URDF::parse(test::urdfText({{"j", "revolute", "base", "arm", "0 0 0", "0 0 0", "0 0 1",
                                       "<limit lower=\"0\" upper=\"7\" effort=\"1\" velocity=\"1\"/>"},
                                      {"tip", "fixed", "arm", "tool0", "0.3 0 0"}})));
  kin.setGroup("base", "tool0");
  return kin;
}

struct Row {
  const char* name;
  std::function<void(Rig&)> drive;
  bool onALimit = true;  // what the row produces ends on a limit (else it only has to stay inside)
};

void PrintTo(const Row& r, std::ostream* os) { *os << r.name; }

class LimitsHold : public ::testing::TestWithParam<Row> {};

TEST_P(LimitsHold, DrivenPastALimitItStopsOnIt) {
  Rig rig;
  GetParam().drive(rig);
  if (GetParam().onALimit) {
    EXPECT_TRUE(rig.watch.reached) << "the row never reached a limit";
  }
  EXPECT_LE(rig.watch.beyond, 1e-12);
}

// The planar arm's pose at q = (2.8, 0.3): its shoulder 0.3 rad past the upper limit.
M4 poseBeyondTheShoulderLimit(const Rig& r) {
  return r.rb->kin->tcpMat(r.rb->kin->fk(std::vector<double>{2.8, 0.3}), M4::identity());
}

const Row kRows[] = {
    {"ik",
     [](Rig& r) {
       const Kin& kin = *r.rb->kin;
       for (IkOptions::Mode mode : {IkOptions::Mode::pose, IkOptions::Mode::position}) {
         IkOptions o;
         o.mode = mode;
         r.watch.see(kin, kin.ik(poseBeyondTheShoulderLimit(r), std::vector<double>{0, 0}, M4::identity(), o).q);
       }
     }},
    {"ikGlobal",
     [](Rig& r) {
       r.rb->kin->seedRandom(3);
       r.watch.see(*r.rb->kin,
                   r.rb->kin->ikGlobal(poseBeyondTheShoulderLimit(r), std::vector<double>{0, 0}, M4::identity()).q);
     }},
    {"ik turning a joint round",
     [](Rig& r) {
       // The angle −0.3 lies below the lower limit; the same angle a turn up, 5.98, lies inside.
       Kin kin = turningJoint();
       M4 target = kin.tcpMat(kin.fk(std::vector<double>{-0.3}), M4::identity());
       IkResult res = kin.ik(target, std::vector<double>{0.2}, M4::identity());
       EXPECT_TRUE(res.ok);
       r.watch.see(kin, res.q);
     },
     false},
    {"unwrap",
     [](Rig& r) {
       // 6.0 is more than π above the seed, but a turn down would leave the lower limit; 1.0 is more
       // than π below the seed, but a turn up would leave the upper limit. Both stay.
       Kin kin = turningJoint();
       struct Case {
         double q, seed;
       };
       for (Case c : {Case{6.0, 0.5}, Case{1.0, 6.9}}) {
         IkResult res;
         res.q = {c.q};
         kin.unwrap(res, std::vector<double>{c.seed});
         EXPECT_EQ(res.q[0], c.q) << "from seed " << c.seed;
         r.watch.see(kin, res.q);
       }
     },
     false},
    {"joint jog",
     [](Rig& r) {
       ASSERT_TRUE(r.e.ctl.jog({.joint = 0, .dir = 1}));
       r.run(3);
     }},
    {"Cartesian jog",
     [](Rig& r) {
       // The TCP drawn in towards the base folds the elbow, already bent, onto its limit.
       r.rb->q = {-0.5, 1.5};
       r.e.ctl.attach(r.rb.get());
       ASSERT_TRUE(r.e.ctl.jog({.axis = 0, .dir = -1}));
       r.run(3);
     }},
    {"servo",
     [](Rig& r) {
       r.e.ctl.servoJoints(std::vector<double>{9, -9});
       r.run(4);
     }},
    {"controlled stop",
     [](Rig& r) {
       // A stop called at full speed just short of the limit: it would coast past it.
       ASSERT_TRUE(r.e.ctl.jog({.joint = 0, .dir = 1}));
       bool stopped = false;
       r.run(3, [&] {
         if (!stopped && r.e.ctl.ref.q[0] > 2.45) {
           r.e.ctl.stop();
           stopped = true;
         }
       });
       EXPECT_TRUE(stopped);
     }},
    {"velocity mode",
     [](Rig& r) {
       r.e.ctl.controller = CtlMode::velocity;
       r.e.ctl.velCmd = {1.5, -2};
       r.run(3);
     }},
    {"effort mode",
     [](Rig& r) {
       // Both joints servoed onto opposite limits at full speed: the dynamics would carry them on.
       r.e.ctl.controller = CtlMode::effort;
       r.e.ctl.servoJoints(std::vector<double>{9, -9});
       r.run(3);
     }},
};

INSTANTIATE_TEST_SUITE_P(Generators, LimitsHold, ::testing::ValuesIn(kRows), [](const auto& info) {
  std::string name = info.param.name;
  std::replace(name.begin(), name.end(), ' ', '_');
  return name;
});

}  // namespace
}  // namespace vantor
