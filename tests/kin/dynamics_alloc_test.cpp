// The controller's substeps call segments, rnea and massMatrix up to 40 times per frame: after the
// first call has sized the buffers they must not touch the heap.
#include <vector>

#include <gtest/gtest.h>

#include "engine/description/urdf.h"
#include "engine/kin/dynamics.h"
#include "engine/kin/kinematics.h"
#include "support/alloc_counter.h"

namespace vantor {
namespace {

TEST(DynAlloc, SubstepCallsDoNotAllocate) {
  const char* urdf = R"(<robot name="a"><link name="base"/>
    <link name="l1"><inertial><origin xyz="0.1 0 0.2"/><mass value="2"/>
      <inertia ixx="0.01" ixy="0" ixz="0" iyy="0.02" iyz="0" izz="0.03"/></inertial></link>
    <link name="l2"><inertial><origin xyz="0.2 0 0"/><mass value="1"/>
      <inertia ixx="0.01" ixy="0.001" ixz="0" iyy="0.02" iyz="0" izz="0.01"/></inertial></link>
    <joint name="j1" type="revolute"><parent link="base"/><child link="l1"/><axis xyz="0 0 1"/>
      <limit lower="-3" upper="3" effort="1" velocity="1"/></joint>
    <joint name="j2" type="prismatic"><parent link="l1"/><child link="l2"/><origin xyz="0 0 0.3"/>
      <axis xyz="1 0 0"/><limit lower="-1" upper="1" effort="1" velocity="1"/></joint></robot>)";
  Kin kin(URDF::parse(urdf));
  kin.setGroup("base", "l2");
  Dyn dyn(kin);
  dyn.payload = {0.5, {0, 0, 0.1}};
  // Sized for two joints, with M as 2 × 2 entries. All vectors exist before counting starts, so
  // the calls only fill or read them.
  std::vector<double> q{0.3, 0.1}, qd{1, 2}, qdd{3, 4}, zero{0, 0}, tau(2), M(4);
  // Computed outside the counted part, so whatever fk allocates does not enter the result.
  Fk fk = kin.fk(q);
  Segments sg;
  // Sizes the buffers in sg. Only segments gets this warm-up: rnea and massMatrix must do without
  // the heap from their first call.
  dyn.segments(fk, M4::identity(), sg);

  long allocations = test::countAllocations([&] {
    for (int i = 0; i < 10; ++i) {
      dyn.segments(fk, M4::identity(), sg);
      dyn.rnea(sg, qd, qdd, true, tau);
      dyn.rnea(sg, qd, zero, true, tau);
      dyn.massMatrix(sg, M);
    }
  });
  // The count covers all ten rounds, so a single allocation in any one of them fails the test.
  EXPECT_EQ(allocations, 0);
}

}  // namespace
}  // namespace vantor
