// Collision spheres from primitives and vertex clouds, and the inertia estimated from them.
#include "engine/robot/robot_spheres.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "engine/robot/robot_instance.h"
#include "support/urdf_builders.h"

namespace vantor {
namespace {

// A point on a sphere's surface counts as covered, with slack taking up the rounding. An empty
// list covers nothing, so a sphere builder that returns no spheres fails the coverage tests
// instead of passing them.
bool covered(const std::vector<Sphere>& spheres, const V3& p, double slack = 1e-6) {
  for (const Sphere& s : spheres)
    if (V3::dist(s.c, p) <= s.r + slack) return true;
  return false;
}

Geometry box(V3 size) {
  Geometry g;
  g.type = GeometryType::box;
  g.size = size;
  return g;
}

Geometry cylinder(double r, double len) {
  Geometry g;
  g.type = GeometryType::cylinder;
  g.radius = r;
  g.length = len;
  return g;
}

struct PrimCase {
  const char* what;
  Geometry geom;
  size_t count;
  double radius;
  int axis;       // the axis the centres lie along
  double extent;  // the length they span
};

// The expected count is the length over the shortest side (boxes) or the radius (cylinders),
// rounded and held to 8: 0.25 / 0.1 = 2.5 gives 3. A box radius is the larger of half the
// cross-section diagonal and half the spacing; at 1.0 m with 8 spheres the spacing wins, 1/16 =
// 0.0625 against about 0.007.
TEST(PrimSpheres, CountsRadiiAndPlacesAlongTheLongestAxis) {
  Geometry ball;
  ball.type = GeometryType::sphere;
  ball.radius = 0.07;
  const PrimCase cases[] = {
      {"box 0.4 x 0.1 x 0.1", box({0.4, 0.1, 0.1}), 4, std::hypot(0.1, 0.1) / 2, 0, 0.4},
      {"box long in y", box({0.1, 0.3, 0.05}), 6, std::hypot(0.1, 0.05) / 2, 1, 0.3},
      {"box long in z, capped at 8", box({0.01, 0.01, 1.0}), 8, 1.0 / 16, 2, 1.0},
      {"cube", box({0.2, 0.2, 0.2}), 1, std::hypot(0.2, 0.2) / 2, 0, 0.2},
      {"cylinder r 0.05 l 0.6: round(12) capped at 8", cylinder(0.05, 0.6), 8, std::hypot(0.05, 0.0375), 2, 0.6},
      {"short cylinder", cylinder(0.1, 0.25), 3, std::hypot(0.1, 0.25 / 6), 2, 0.25},
      {"sphere", ball, 1, 0.07, 0, 0},
  };
  for (const PrimCase& c : cases) {
    SCOPED_TRACE(c.what);
    auto spheres = primSpheres(c.geom, M4::identity());
    ASSERT_EQ(spheres.size(), c.count);
    for (size_t i = 0; i < spheres.size(); ++i) {
      EXPECT_NEAR(spheres[i].r, c.radius, 1e-12);
      // The centres sit in the middle of equal slices: four spheres over 0.4 m lie at -0.15,
      // -0.05, 0.05 and 0.15.
      double along = c.count == 1 ? 0 : -c.extent / 2 + c.extent * (i + 0.5) / c.count;
      for (int k = 0; k < 3; ++k) EXPECT_NEAR(spheres[i].c[k], k == c.axis ? along : 0, 1e-7);
    }
  }
  // A mesh has no closed form to place spheres from, so the result is empty and the caller has to
  // look elsewhere.
  Geometry mesh;
  mesh.type = GeometryType::mesh;
  EXPECT_TRUE(primSpheres(mesh, M4::identity()).empty());
}

// Cylinders are covered completely; a box only through the cross-sections at its sphere centres
// (the spheres leave its edges between them uncovered, which keeps them few).
TEST(PrimSpheres, CoverTheSolidWhereverLocalPutsIt) {
  // All three axes are turned and shifted, so a builder that ignored either part of local would
  // leave points uncovered.
  const M4 local = poseMat({0.3, -0.2, 0.5}, {0.4, -0.7, 1.1});
  std::mt19937 rng(7);
  std::uniform_real_distribution<double> u(-0.5, 0.5);
  for (const Geometry& g : {box({0.4, 0.1, 0.1}), box({0.05, 0.3, 0.12}), cylinder(0.05, 0.6), cylinder(0.2, 0.1)}) {
    auto spheres = primSpheres(g, local);
    // This takes sphere centres back into the shape's own frame, where the cross-sections are
    // aligned with the axes.
    const M4 back = matT(local);
    for (int i = 0; i < 2000; ++i) {
      V3 p;
      if (g.type == GeometryType::box) {
        p = {u(rng) * g.size.x, u(rng) * g.size.y, u(rng) * g.size.z};
        // A tie goes to x before y and y before z, which has to agree with the axis the spheres
        // are laid along.
        const int axis = g.size.x >= g.size.y && g.size.x >= g.size.z ? 0 : g.size.y >= g.size.z ? 1 : 2;
        // The point is moved along the long axis onto a sphere centre's cross-section, and i %
        // size visits the centres in turn. Without this, random points near the edges between two
        // spheres would fail.
        p[axis] = M4::transformPoint(back, spheres[i % spheres.size()].c)[axis];
      } else {
        // The square root spreads the points evenly over the disc; a plain random radius would
        // crowd them at the middle and seldom test the rim.
        double a = u(rng) * 6.283185307, r = g.radius * std::sqrt(u(rng) + 0.5);
        p = {r * std::cos(a), r * std::sin(a), u(rng) * g.length};
      }
      ASSERT_TRUE(covered(spheres, M4::transformPoint(local, p), 1e-5)) << p.x << " " << p.y << " " << p.z;
    }
  }
}

// Returns a flat x, y, z list with one corner at the origin, not centred on it. A fixed seed gives
// the same cloud on each run, so a failure can be repeated.
std::vector<float> cloud(size_t n, uint32_t seed, V3 size) {
  std::mt19937 rng(seed);
  std::uniform_real_distribution<float> u(0, 1);
  std::vector<float> pos;
  for (size_t i = 0; i < n; ++i) {
    pos.push_back(u(rng) * float(size.x));
    pos.push_back(u(rng) * float(size.y));
    pos.push_back(u(rng) * float(size.z));
  }
  return pos;
}

TEST(SphereSet, CoversEverySampleAndStaysWithinFourTimesTarget) {
  // Two targets show that the bound follows the argument: at most 40 spheres for 10 and 160 for
  // 40.
  for (int target : {10, 40}) {
    auto pos = cloud(5000, 11, {0.5, 0.2, 0.1});
    auto spheres = sphereSet(pos, {1, 1, 1}, target);
    EXPECT_GE(spheres.size(), 1u);
    EXPECT_LE(spheres.size(), size_t(4 * target));
    for (size_t i = 0; i < pos.size(); i += 3) ASSERT_TRUE(covered(spheres, {pos[i], pos[i + 1], pos[i + 2]}, 1e-6));
  }
}

TEST(SphereSet, LargeCloudsAreSampledAndCapped) {
  // At every 100th vertex, 600000 vertices leave 6000 samples. Vertices between the samples carry
  // no promise of coverage, so the loop below checks just the sampled ones.
  auto pos = cloud(600000, 3, {1.0, 1.0, 1.0});
  auto spheres = sphereSet(pos, {1, 1, 1}, 40);
  EXPECT_LE(spheres.size(), 160u);
  // Every 100th vertex is a sample, so those are covered.
  for (size_t v = 0; v < pos.size() / 3; v += 100)
    ASSERT_TRUE(covered(spheres, {pos[3 * v], pos[3 * v + 1], pos[3 * v + 2]}, 1e-6));
}

TEST(SphereSet, ScaleActsLikeScaledPositions) {
  auto pos = cloud(3000, 5, {0.2, 0.1, 0.3});
  const V3 scale{2, 0.5, 1.5};
  std::vector<float> scaled = pos;
  // The remainder of i by 3 picks the axis, because the positions are a flat x, y, z list.
  for (size_t i = 0; i < scaled.size(); ++i) scaled[i] *= float(scale[int(i % 3)]);
  auto a = sphereSet(pos, scale, 40), b = sphereSet(scaled, {1, 1, 1}, 40);
  ASSERT_EQ(a.size(), b.size());
  // Spheres are compared index by index, so both calls must also produce them in the same order.
  // The tolerance allows for the scaled copy having been rounded to float.
  for (size_t i = 0; i < a.size(); ++i) {
    EXPECT_NEAR(V3::dist(a[i].c, b[i].c), 0, 1e-6);
    EXPECT_NEAR(a[i].r, b[i].r, 1e-6);
  }
}

TEST(SphereSet, DegenerateClouds) {
  EXPECT_TRUE(sphereSet({}, {1, 1, 1}, 10).empty());
  // The same vertex twice: a cloud that isn't empty but has zero extent on each axis, which would
  // otherwise give a cell of size zero.
  std::vector<float> point = {0.1f, 0.2f, 0.3f, 0.1f, 0.2f, 0.3f};
  auto one = sphereSet(point, {1, 1, 1}, 10);
  ASSERT_EQ(one.size(), 1u);
  // All samples in one spot: the extent falls back to 0.01, the cell to 0.01/6, the radius to a quarter cell.
  EXPECT_NEAR(one[0].r, 0.25 * 0.01 / 6, 1e-9);
}

TEST(PrimMesh, TrianglesLieOnTheSurface) {
  auto b = primMesh(box({0.4, 0.2, 0.1}));
  // Six faces of two triangles each.
  EXPECT_EQ(b.triangles(), 12u);
  EXPECT_NEAR(b.max[0] - b.min[0], 0.4, 1e-6);
  EXPECT_NEAR(b.max[2] - b.min[2], 0.1, 1e-6);
  Geometry s;
  s.type = GeometryType::sphere;
  s.radius = 0.3;
  auto sp = primMesh(s);
  for (size_t i = 0; i < sp.pos.size(); i += 3)
    EXPECT_NEAR(std::hypot(sp.pos[i], sp.pos[i + 1], sp.pos[i + 2]), 0.3, 1e-6);
  // Outward normals: each points away from the centre.
  for (size_t t = 0; t < b.triangles(); ++t) {
    // Each triangle takes nine floats, three per vertex, so this is its first vertex. The box is
    // centred on the origin, so a positive dot product with the normal means the normal points
    // outwards.
    const float* p = &b.pos[9 * t];
    const float* n = &b.nrm[9 * t];
    EXPECT_GT(p[0] * n[0] + p[1] * n[1] + p[2] * n[2], 0);
  }
}

// A robot whose one link has the given collision spheres; the model link "a" carries no inertial.
std::unique_ptr<RobotInstance> robotWith(const std::string& links) {
  auto model = std::make_shared<RobotModel>(test::parseBody(links));
  return std::make_unique<RobotInstance>(model, RobotConfig{});
}

TEST(EstimateInertials, SolidBoxAtThirtyPercentOfDensity1200) {
  auto rb = robotWith(test::linkXml("a") + test::linkXml("b", "<inertial><mass value=\"2\"/></inertial>") +
                      test::linkXml("c") + test::jointXml("j1", "fixed", "a", "b") + test::jointXml("j2", "fixed", "a", "c"));
  // Bounds of 0.1 m per axis: centre ± 0.7 r with r = 0.05 / 0.7.
  rb->spheres["a"] = {{{0.1, 0.2, 0.3}, 0.05 / 0.7}};
  // Estimated from this sphere, b would be a 0.7 m cube and end at the 30 kg limit, so a mass
  // still at 2 shows that the link was skipped.
  rb->spheres["b"] = {{{0, 0, 0}, 0.5}};
  estimateInertials(*rb);

  const Inertial& in = *rb->model->links.get("a")->inertial;
  const double m = 1200 * 0.3 * 0.1 * 0.1 * 0.1;
  EXPECT_NEAR(m, 0.36, 1e-12);
  EXPECT_DOUBLE_EQ(in.mass, 0.36);
  // The solid box formula m (b² + c²) / 12, with both sides 0.1 m.
  const double diag = m * (0.01 + 0.01) / 12;  // 0.0006
  // The six values run ixx, ixy, ixz, iyy, iyz, izz, so 0, 3 and 5 are the diagonal and the rest
  // must be zero for a box aligned with its axes.
  EXPECT_NEAR(in.inertia[0], diag, 1e-12);
  EXPECT_NEAR(in.inertia[3], diag, 1e-12);
  EXPECT_NEAR(in.inertia[5], diag, 1e-12);
  EXPECT_EQ(in.inertia[1], 0);
  EXPECT_EQ(in.inertia[2], 0);
  EXPECT_EQ(in.inertia[4], 0);
  EXPECT_NEAR(V3::dist(in.origin.xyz, {0.1, 0.2, 0.3}), 0, 1e-12);
  EXPECT_TRUE(in.estimated);
  EXPECT_EQ(rb->model->links.get("b")->inertial->mass, 2);  // a given mass stays
  EXPECT_FALSE(rb->model->links.get("c")->inertial);        // no spheres, no estimate
  // The count covers estimated links only: a, but neither b with its given mass nor c without
  // spheres.
  EXPECT_EQ(rb->estimatedInertia, 1);
}

TEST(EstimateInertials, MassIsClampedAndTinyExtentsWiden) {
  auto rb = robotWith(test::linkXml("big") + test::linkXml("thin") + test::jointXml("j", "fixed", "big", "thin"));
  rb->spheres["big"] = {{{0, 0, 0}, 1.0}};        // 1.4 m cube: 1185 kg before the clamp
  rb->spheres["thin"] = {{{0, 0, 0}, 0.0001}};   // every extent widened to 0.005 m
  estimateInertials(*rb);
  EXPECT_EQ(rb->model->links.get("big")->inertial->mass, 30);
  // The widened cube would weigh 1200 * 0.3 * 0.005³ = 0.000045 kg, so the lower limit of 0.01 kg
  // applies.
  EXPECT_EQ(rb->model->links.get("thin")->inertial->mass, 0.01);
  // The inertia comes from the mass after the clamp and the extents after widening, which keeps it
  // above zero and in step with the stored mass.
  EXPECT_NEAR(rb->model->links.get("thin")->inertial->inertia[0], 0.01 * 2 * 0.005 * 0.005 / 12, 1e-15);
  EXPECT_EQ(rb->estimatedInertia, 2);

  auto none = robotWith(test::linkXml("a"));
  estimateInertials(*none);
  EXPECT_FALSE(none->estimatedInertia);
}

// The box gives 4 spheres and the cylinder 8, so the count alone tells which shape a link's
// spheres came from.
TEST(ComputeSpheres, PrimitiveCollisionsWinOverVisualsAndMeshCollisionsFallBack) {
  const std::string boxCollision =
      "<collision><origin xyz=\"0 0 0.2\"/><geometry><box size=\"0.4 0.1 0.1\"/></geometry></collision>";
  const std::string meshCollision = "<collision><geometry><mesh filename=\"c.stl\"/></geometry></collision>";
  const std::string cylVisual =
      "<visual><origin xyz=\"1 0 0\"/><geometry><cylinder radius=\"0.05\" length=\"0.6\"/></geometry></visual>";
  auto rb = robotWith(test::linkXml("a", boxCollision + cylVisual) + test::linkXml("b", meshCollision + cylVisual) +
                      test::jointXml("j", "fixed", "a", "b"));
  VisualEntry cyl;
  cyl.prim = "cyl";
  cyl.geom = cylinder(0.05, 0.6);
  // This repeats the visual's origin from the XML by hand, since the entry is filled in directly
  // here.
  cyl.base = M4::translate(1, 0, 0);
  rb->visuals["a"] = {cyl};
  rb->visuals["b"] = {cyl};
  computeSpheres(*rb);
  ASSERT_EQ(rb->spheres["a"].size(), 4u);
  // The height of 0.2 comes from the collision's own origin, which shows that the offset is
  // applied to the spheres.
  EXPECT_NEAR(rb->spheres["a"][0].c.z, 0.2, 1e-7);
  ASSERT_EQ(rb->spheres["b"].size(), 8u);
  EXPECT_NEAR(rb->spheres["b"][0].c.x, 1, 1e-7);
}

}  // namespace
}  // namespace vantor
