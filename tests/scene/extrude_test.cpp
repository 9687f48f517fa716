// Extrusions: the counter-clockwise profile, ear clipping, the closed outward mesh, the extrusion
// record made from a curve, and its mesh cache.
#include "engine/scene/extrude.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/scene/curves.h"
#include "support/scene_geometry.h"

namespace vantor {
namespace {

// Half the cross product of two edges: positive when a, b, c run counter-clockwise, zero when they
// are collinear.
double triangleArea(V2 a, V2 b, V2 c) { return ((b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x)) / 2; }

// Every corner's normal is the unit normal its triangle's winding gives.
void expectWindingNormals(const TriangleSoup& s) {
  // The soup shares no vertices: each triangle owns nine consecutive floats in nrm, three for each
  // corner, hence the index t * 9 + k * 3.
  auto tris = test::soupTriangles(s);
  for (size_t t = 0; t < tris.size(); ++t) {
    V3 n = V3::normalize(V3::cross(tris[t][1] - tris[t][0], tris[t][2] - tris[t][0]));
    for (int k = 0; k < 3; ++k) {
      V3 stored{s.nrm[t * 9 + k * 3], s.nrm[t * 9 + k * 3 + 1], s.nrm[t * 9 + k * 3 + 2]};
      EXPECT_NEAR(V3::dist(stored, n), 0, 1e-5) << "triangle " << t;
    }
  }
}

TEST(Extrude, ClockwisePolylineExtrudesWithOutwardNormals) {
  SceneObject c = newSceneObject("curve", 1);
  c.curve = Curve{.kind = "polyline", .pts = {{0, 0}, {0, 0.02}, {0.03, 0.02}, {0.03, 0}}, .closed = true};
  ASSERT_LT(Model::area(c.curve->pts), 0) << "the fixture runs clockwise";
  // The arguments after the curve are the height, whether it is a sheet, and the number that ends
  // the new object's name.
  auto o = Model::extrude(c, 0.01, false, 2);
  ASSERT_TRUE(o);
  // The sign has flipped from the fixture's: the profile was reversed on the way in, which the
  // caps and sides need for their outward winding.
  EXPECT_GT(Model::area(o->prof), 0);
  TriangleSoup mesh = Model::extrudeMesh(o->prof, o->h);
  auto tris = test::soupTriangles(mesh);
  // Each cap of a four-cornered outline takes 4 - 2 = 2 triangles, and each of the four sides
  // takes two, 12 in all.
  EXPECT_EQ(tris.size(), 2u * 2 + 4u * 2);
  expectWindingNormals(mesh);
  EXPECT_NEAR(test::enclosedVolume(tris), 0.03 * 0.02 * 0.01, 1e-12) << "closed and wound outward";
  for (size_t t = 0; t < tris.size(); ++t) {
    V3 centre = (tris[t][0] + tris[t][1] + tris[t][2]) * (1.0 / 3);
    V3 n{mesh.nrm[t * 9], mesh.nrm[t * 9 + 1], mesh.nrm[t * 9 + 2]};
    // Seen from the box's middle, a face of a convex solid points away. A concave outline could
    // fail this with a correct mesh, so the test belongs to this rectangle. The first corner's
    // normal is enough, as all three were compared with the winding above.
    EXPECT_GT(V3::dot(n, centre - V3{0.015, 0.01, 0.005}), 0) << "triangle " << t << " faces away from the middle";
  }
}

TEST(Extrude, ConcaveOutlinesTriangulateIntoTheirArea) {
  std::vector<std::vector<V2>> outlines{
      {{0, 0}, {4, 0}, {4, 1}, {1, 1}, {1, 3}, {0, 3}},                       // L
      {{0, 0}, {2, 0}, {2, 2}, {1, 0.5}, {0, 2}},                             // notch
      Model::profile(curveDefaults("ellipse")),                               // many nearly collinear corners
      Model::profile(Curve{.kind = "spline", .pts = {{-0.05, 0}, {0, -0.03}, {0.05, 0}, {0.01, 0.005}, {0, 0.04}},
                           .closed = true}),
  };
  for (const auto& p : outlines) {
    auto tris = Model::earClip(p);
    // A simple outline of n corners always splits into n - 2 triangles: the L gives 4 and the
    // notch 3.
    EXPECT_EQ(tris.size(), p.size() - 2);
    double sum = 0;
    for (const auto& t : tris) {
      double a = triangleArea(p[size_t(t[0])], p[size_t(t[1])], p[size_t(t[2])]);
      // Zero is allowed because nearly collinear corners can give a triangle with no measurable
      // area.
      EXPECT_GE(a, 0) << "counter-clockwise";
      sum += a;
    }
    // With no negative triangle to cancel an excess, a matching sum shows that no part is missing
    // or covered twice. The tolerance is relative above an area of 1 and absolute below it.
    EXPECT_NEAR(sum, Model::area(p), 1e-12 * std::max(1.0, Model::area(p)));
    auto mesh = test::soupTriangles(Model::extrudeMesh(p, 0.5));
    EXPECT_NEAR(test::enclosedVolume(mesh), Model::area(p) * 0.5, 1e-9 * std::max(1.0, Model::area(p)));
  }
}

TEST(Extrude, DegenerateOutlinesKeepWhatTheyCan) {
  const double NaN = std::numeric_limits<double>::quiet_NaN();
  std::vector<V2> star{{0, 0}, {2, 2}, {2, 0}, {0, 2}, {1, -1}, {3, 1}, {-1, 1}};  // crosses itself
  auto kept = Model::earClip(star);
  // Clipping may stop early on a crossing outline, so 5 is an upper limit here, not the expected
  // count. What is kept must still wind counter-clockwise.
  EXPECT_LE(kept.size(), star.size() - 2);
  for (const auto& t : kept) EXPECT_GT(triangleArea(star[size_t(t[0])], star[size_t(t[1])], star[size_t(t[2])]), 0);
  std::vector<V2> clockwise{{0, 0}, {0, 1}, {1, 1}, {1, 0}};
  // Ears are sought for counter-clockwise outlines alone, so a clockwise one yields nothing.
  // Callers have to turn it round first.
  EXPECT_TRUE(Model::earClip(clockwise).empty());
  EXPECT_TRUE(Model::earClip(std::vector<V2>{{0, 0}, {1, 0}}).empty());
  EXPECT_EQ(Model::earClip(std::vector<V2>{{0, 0}, {1, 0}, {0, 1}}).size(), 1u);
  std::vector<std::vector<V2>> odd{{}, {{1, 1}}, {{1, 1}, {1, 1}, {1, 1}}, {{0, 0}, {NaN, 0}, {1, 1}}};
  for (const auto& p : odd) {
    TriangleSoup s = Model::extrudeMesh(p, 0.01);
    // Positions and normals must stay paired even when there is little or nothing to build.
    EXPECT_EQ(s.pos.size(), s.nrm.size());
    for (float n : s.nrm) EXPECT_TRUE(std::isfinite(n)) << "no normal from a zero-length edge";
  }
  // A closed polyline whose last point repeats the first gives the same profile as without it.
  Curve repeated{.kind = "polyline", .pts = {{0, 0}, {1, 0}, {1, 1}, {1, 1}, {0, 0}}, .closed = true};
  // The doubled corner (1, 1) inside the list is dropped as well, so five points become three.
  EXPECT_EQ(Model::profile(repeated), (std::vector<V2>{{0, 0}, {1, 0}, {1, 1}}));
}

TEST(Extrude, ExtrusionRecordFromACurve) {
  SceneObject c = newSceneObject("curve", 1);
  c.curve = curveDefaults("rect");
  c.xyz = {0.4, 0.1, 0.001};
  c.rpy = {0, 0, 0.3};
  auto solid = Model::extrude(c, 0.03, false, 7);
  ASSERT_TRUE(solid);
  EXPECT_EQ(solid->type, "extrude");
  EXPECT_EQ(solid->name, "extrude_7");
  EXPECT_EQ(solid->xyz, c.xyz);
  EXPECT_EQ(solid->rpy, c.rpy);
  // The default rectangle already runs counter-clockwise, so its points pass through in the same
  // order.
  EXPECT_EQ(solid->prof, Model::pts2(*c.curve));
  EXPECT_TRUE(solid->sharp);
  EXPECT_FALSE(solid->sheet);
  // The flag is optional, and unset counts as false here, so the extrusion has to set it
  // explicitly.
  EXPECT_TRUE(solid->isStatic.value_or(false));
  EXPECT_TRUE(solid->fixture);
  EXPECT_EQ(solid->color, (std::array<double, 3>{0.86, 0.87, 0.86}));
  // The size is the profile's bounding box, 0.10 by 0.06, with the extrusion height as z.
  EXPECT_NEAR(solid->size.x, 0.10, 1e-15);
  EXPECT_NEAR(solid->size.y, 0.06, 1e-15);
  EXPECT_NEAR(solid->size.z, 0.03, 1e-15);

  c.curve = curveDefaults("circle");
  auto sheet = Model::extrude(c, Model::SHEET_H, true, 8);
  ASSERT_TRUE(sheet);
  EXPECT_EQ(sheet->name, "surface_8");
  EXPECT_FALSE(sheet->sharp);
  // A circle's profile is coarser than the 96 points pts2 gives by default, which keeps down the
  // number of side faces.
  EXPECT_EQ(sheet->prof.size(), 72u);
  EXPECT_EQ(sheet->color, (std::array<double, 3>{0.78, 0.82, 0.9}));

  c.curve = curveDefaults("arc");
  EXPECT_FALSE(Model::extrude(c, 0.03, false, 9)) << "an open curve is not extruded";
  c.curve = curveDefaults("circle");
  // A height that is not a number is refused, while a negative one is raised to the minimum and
  // still gives a solid.
  EXPECT_FALSE(Model::extrude(c, std::numeric_limits<double>::quiet_NaN(), false, 9));
  EXPECT_DOUBLE_EQ(Model::extrude(c, -1, false, 9)->h, Model::MIN_H);
}

TEST(Extrude, MeshIsCachedUntilItsShapeChanges) {
  SceneObject c = newSceneObject("curve", 1);
  c.curve = curveDefaults("polygon");
  SceneObject o = *Model::extrude(c, 0.02, false, 2);
  auto first = Model::extrusionMesh(o);
  // The handles are compared, not the contents: an unchanged object must get the very same mesh
  // back.
  EXPECT_EQ(Model::extrusionMesh(o), first);
  o.h = 0.03;
  auto taller = Model::extrusionMesh(o);
  EXPECT_NE(taller, first);
  EXPECT_FLOAT_EQ(taller->max[2], 0.03f);
  // Moving one corner by 1 mm leaves the height and the number of points alone, so the cache has
  // to notice the coordinates themselves.
  o.prof.front().x += 0.001;
  EXPECT_NE(Model::extrusionMesh(o), taller);
}

}  // namespace
}  // namespace vantor
