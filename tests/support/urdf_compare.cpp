/*
 * Walks two models side by side and reports differences as gtest failures, labelled with the link
 * or joint name. Key sets are compared first, then entries are paired by name. Sizes, types and
 * the presence of optional parts use ASSERT, because the lines after them index or dereference on
 * both sides. An ASSERT leaves just the function it stands in, so a fatal mismatch in one link
 * still lets the next link be compared. The first argument is the expected side, and the order
 * matters for tolerances and inertials.
 */
#include "support/urdf_compare.h"

#include <algorithm>
#include <cmath>

#include <gtest/gtest.h>

namespace vantor::test {

namespace {

// Sorting takes declaration order out of the comparison.
template <class Map>
std::vector<std::string> sortedKeys(const Map& map) {
  std::vector<std::string> out;
  for (const auto& [k, v] : map) out.push_back(k);
  std::sort(out.begin(), out.end());
  return out;
}

// The tolerance is relative above 1 and absolute below it, scaled by a: 1000 allows a difference
// of 1e-6, while 0.001 allows 1e-9. A NaN on either side compares as not close.
bool close(double a, double b) { return std::abs(a - b) <= 1e-9 * std::max(1.0, std::abs(a)); }
bool close(const V3& a, const V3& b) { return close(a.x, b.x) && close(a.y, b.y) && close(a.z, b.z); }
// Angles are compared number by number, so two rpy triples for the same rotation count as
// different.
bool close(const Pose& a, const Pose& b) { return close(a.xyz, b.xyz) && close(a.rpy, b.rpy); }
template <size_t N>
bool close(const std::array<double, N>& a, const std::array<double, N>& b) {
  for (size_t i = 0; i < N; ++i)
    if (!close(a[i], b[i])) return false;
  return true;
}

void expectSameGeometry(const Geometry& a, const Geometry& b, const std::string& where) {
  // The switch reads the fields that belong to a's type, which mean something for b only if the
  // types agree.
  ASSERT_EQ(a.type, b.type) << where;
  switch (a.type) {
    case GeometryType::box: EXPECT_TRUE(close(a.size, b.size)) << where; break;
    // Falls through because a cylinder's radius is checked as a sphere's is.
    case GeometryType::cylinder: EXPECT_TRUE(close(a.length, b.length)) << where; [[fallthrough]];
    case GeometryType::sphere: EXPECT_TRUE(close(a.radius, b.radius)) << where; break;
    case GeometryType::mesh:
      EXPECT_EQ(a.filename, b.filename) << where;
      EXPECT_TRUE(close(a.scale, b.scale)) << where;
      break;
  }
}

void expectSameLink(const Link& a, const Link& b) {
  const std::string& name = a.name;
  ASSERT_EQ(a.visuals.size(), b.visuals.size()) << name;
  // Visuals, like collisions below, are paired by index, so their order within a link does count.
  for (size_t i = 0; i < a.visuals.size(); ++i) {
    const Visual &va = a.visuals[i], &vb = b.visuals[i];
    std::string where = name + " visual " + std::to_string(i);
    EXPECT_EQ(va.name, vb.name) << where;
    EXPECT_TRUE(close(va.origin, vb.origin)) << where;
    expectSameGeometry(va.geom, vb.geom, where);
    ASSERT_EQ(bool(va.material), bool(vb.material)) << where;
    // Both sides lack a material here, since the ASSERT above has made them agree.
    if (!va.material) continue;
    EXPECT_EQ(va.material->name, vb.material->name) << where;
    ASSERT_EQ(bool(va.material->color), bool(vb.material->color)) << where;
    if (va.material->color) {
      EXPECT_TRUE(close(*va.material->color, *vb.material->color)) << where;
    }
  }
  ASSERT_EQ(a.collisions.size(), b.collisions.size()) << name;
  for (size_t i = 0; i < a.collisions.size(); ++i) {
    std::string where = name + " collision " + std::to_string(i);
    EXPECT_TRUE(close(a.collisions[i].origin, b.collisions[i].origin)) << where;
    expectSameGeometry(a.collisions[i].geom, b.collisions[i].geom, where);
  }
  // An estimated inertial counts as none: if a has one, b must have no inertial at all, and the
  // comparison ends there.
  bool kept = a.inertial && !a.inertial->estimated;
  ASSERT_EQ(kept, bool(b.inertial)) << name;
  if (!kept) return;
  EXPECT_TRUE(close(a.inertial->origin, b.inertial->origin)) << name;
  EXPECT_TRUE(close(a.inertial->mass, b.inertial->mass)) << name;
  EXPECT_TRUE(close(a.inertial->inertia, b.inertial->inertia)) << name;
}

void expectSameJoint(const Joint& a, const Joint& b) {
  const std::string& name = a.name;
  EXPECT_EQ(a.type, b.type) << name;
  EXPECT_EQ(a.parent, b.parent) << name;
  EXPECT_EQ(a.child, b.child) << name;
  EXPECT_TRUE(close(a.origin, b.origin)) << name;
  // A fixed joint does not move, so a differing axis is no difference.
  if (a.type != JointType::fixed) {
    EXPECT_TRUE(close(a.axis, b.axis)) << name;
  }
  ASSERT_EQ(bool(a.limit), bool(b.limit)) << name;
  if (a.limit) {
    // A continuous joint skips the bounds, but its effort and velocity are still compared.
    if (a.type != JointType::continuous) {
      EXPECT_TRUE(close(a.limit->lower, b.limit->lower)) << name;
      EXPECT_TRUE(close(a.limit->upper, b.limit->upper)) << name;
    }
    EXPECT_TRUE(close(a.limit->effort, b.limit->effort)) << name;
    EXPECT_TRUE(close(a.limit->velocity, b.limit->velocity)) << name;
  }
  ASSERT_EQ(bool(a.mimic), bool(b.mimic)) << name;
  if (a.mimic) {
    EXPECT_EQ(a.mimic->joint, b.mimic->joint) << name;
    EXPECT_TRUE(close(a.mimic->multiplier, b.mimic->multiplier)) << name;
    EXPECT_TRUE(close(a.mimic->offset, b.mimic->offset)) << name;
  }
  ASSERT_EQ(bool(a.dynamics), bool(b.dynamics)) << name;
  if (a.dynamics) {
    EXPECT_TRUE(close(a.dynamics->damping, b.dynamics->damping)) << name;
    EXPECT_TRUE(close(a.dynamics->friction, b.dynamics->friction)) << name;
  }
}

}  // namespace

void expectSameModel(const RobotModel& expected, const RobotModel& actual) {
  EXPECT_EQ(expected.name, actual.name);
  EXPECT_EQ(expected.root, actual.root);
  // The key sets must match before the loops, which dereference what get finds for each expected
  // name; a mismatch ends the whole comparison.
  ASSERT_EQ(sortedKeys(expected.materials), sortedKeys(actual.materials));
  for (const auto& [name, color] : expected.materials) EXPECT_TRUE(close(color, *actual.materials.get(name))) << name;
  ASSERT_EQ(sortedKeys(expected.links), sortedKeys(actual.links));
  for (const auto& [name, link] : expected.links) expectSameLink(link, *actual.links.get(name));
  ASSERT_EQ(sortedKeys(expected.joints), sortedKeys(actual.joints));
  for (const auto& [name, joint] : expected.joints) expectSameJoint(joint, *actual.joints.get(name));
}

}  // namespace vantor::test
