// The hot paths allocate nothing once their buffers have their size: forward kinematics, the
// Jacobian, dls, and every iteration of ik. Counted by the test allocation counter.
#include <gtest/gtest.h>

#include "engine/kin/kinematics.h"
#include "support/alloc_counter.h"
#include "support/kin_fixtures.h"
#include "support/kin_urdf.h"

namespace vantor {
namespace {

using test::countAllocations;

void expectHotPathsAllocateNothing(Kin& kin) {
  AutoGroup g = autoGroup(*kin.model, kin);
  kin.setGroup(g.base, g.tip);
  std::vector<double> q(kin.n, 0.2), q2(kin.n, -0.1);
  Fk f;
  Jacobian jac;
  std::vector<double> e(6, 0.01), dq(kin.group.n);
  M4 target = kin.tcpMat(kin.fk(q2), M4::identity());
  auto warm = [&] {
    kin.fk(q, f);
    kin.jacobian(q, M4::identity(), jac);
    kin.dls(jac.J, 6, jac.m, e, 0.02, dq);
    kin.ik(target, q, M4::identity());
  };
  warm();
  EXPECT_EQ(countAllocations([&] { kin.fk(q2, f); }), 0);
  EXPECT_EQ(countAllocations([&] { kin.jacobian(q2, M4::identity(), jac); }), 0);
  EXPECT_EQ(countAllocations([&] { kin.dls(jac.J, 6, jac.m, e, 0.02, dq); }), 0);
  // An ik call allocates its result; its iterations add nothing.
  IkOptions one, many;
  one.maxIter = 1;
  many.maxIter = 60;
  long a = countAllocations([&] { kin.ik(target, q, M4::identity(), one); });
  IkResult r;
  long b = countAllocations([&] { r = kin.ik(target, q, M4::identity(), many); });
  EXPECT_GT(r.iters, 1);
  EXPECT_EQ(a, b);
}

TEST(KinAllocations, HotPathsAllocateNothing) {
  Kin arm(URDF::parse(test::urdfText(test::serialArm(6))));
  expectHotPathsAllocateNothing(arm);
  auto delta = test::readText(std::string(VANTOR_SOURCE_DIR) + "/tests/fixtures/delta.urdf");
  ASSERT_TRUE(delta);
  Kin loops(URDF::parse(*delta));
  expectHotPathsAllocateNothing(loops);
}

}  // namespace
}  // namespace vantor
