// Signed distances of every kind against a brute-force truth: the distance to a fine triangle mesh
// of the solid's surface built here from its definition, signed by a membership test of its own.
#include "engine/scene/sdf.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <numbers>
#include <random>

#include "engine/scene/pyramid.h"
#include "engine/scene/wave_fixture.h"
#include "support/scene_geometry.h"

namespace vantor {
namespace {

using test::Tri;
constexpr double PI = std::numbers::pi;

// exact; exactInside: exact inside, a lower bound outside; lower: the right sign, and never farther
// from the surface than the truth, inside or out.
enum class Bound { exact, exactInside, lower };

// One case of the comparison: o is what Model::sdf is asked about, while surface, inside and faces
// give the truth it is held against. Everything is in the object's own frame, so the pose of o
// plays no part.
struct Solid {
  const char* what;
  SceneObject o;
  std::vector<Tri> surface;
  std::function<bool(const V3&)> inside;
  Bound bound = Bound::exact;
  // Distance to flat faces not in surface (none when empty).
  std::function<double(const V3&)> faces = {};
};

SceneObject object(const char* type, V3 size) {
  SceneObject o = newSceneObject(type, 1);
  o.size = size;
  return o;
}

// Works for concave outlines and for either direction of travel. From the centre of a square each
// edge turns a quarter circle, so the sum is 2π or −2π; from a point outside the turns cancel to
// 0.
bool inPolygon(const std::vector<V2>& poly, double x, double y) {
  double winding = 0;  // sum of the angles the edges turn seen from (x, y)
  for (size_t i = 0; i < poly.size(); ++i) {
    V2 a = poly[i], b = poly[(i + 1) % poly.size()];
    // atan2 of the cross and dot products gives the signed angle from a to b as seen from the
    // point, without normalising either vector.
    winding += std::atan2((a.x - x) * (b.y - y) - (a.y - y) * (b.x - x), (a.x - x) * (b.x - x) + (a.y - y) * (b.y - y));
  }
  // π lies halfway between the two possible totals, 0 and 2π, so rounding in the sum cannot tip
  // the answer.
  return std::fabs(winding) > PI;
}

// The corners must follow one another around the outline, because the split runs along the
// diagonal from a to c.
std::vector<Tri> quad(V3 a, V3 b, V3 c, V3 d) { return {{a, b, c}, {a, c, d}}; }

void append(std::vector<Tri>& to, const std::vector<Tri>& more) { to.insert(to.end(), more.begin(), more.end()); }

Solid box() {
  V3 s{0.05, 0.03, 0.02}, h = s * 0.5;
  std::vector<Tri> t;
  for (int axis = 0; axis < 3; ++axis)
    for (double side : {-1.0, 1.0}) {
      // u and v are the two axes that span the face, taken cyclically: axis 1 gives u = 2 and v =
      // 0.
      int u = (axis + 1) % 3, v = (axis + 2) % 3;
      auto corner = [&](double su, double sv) {
        V3 p;
        p[axis] = side * h[axis], p[u] = su * h[u], p[v] = sv * h[v];
        return p;
      };
      append(t, quad(corner(-1, -1), corner(1, -1), corner(1, 1), corner(-1, 1)));
    }
  return {"box", object("box", s), t, [h](const V3& p) {
            return std::fabs(p.x) <= h.x && std::fabs(p.y) <= h.y && std::fabs(p.z) <= h.z;
          }};
}

Solid sphere() {
  double r = 0.02;
  std::vector<std::array<double, 2>> arc;
  // Points are radius and z, from the lower pole at i = 0 to the upper one at i = 64. The chords
  // of this arc sag at most r(1 − cos(π/128)), about 6e-6, which stays under the 2e-5 tolerance of
  // the comparison.
  for (int i = 0; i <= 64; ++i) arc.push_back({r * std::sin(PI * i / 64), -r * std::cos(PI * i / 64)});
  return {"sphere", object("sphere", {2 * r, 2 * r, 2 * r}), test::revolve(arc, 128),
          [r](const V3& p) { return V3::len(p) <= r; }};
}

// The outline starts and ends on the axis, so revolving it makes both caps as well as the wall.
Solid cylinder() {
  double r = 0.02, h = 0.08;
  return {"cylinder", object("cylinder", {2 * r, 2 * r, h}),
          test::revolve({{0, -h / 2}, {r, -h / 2}, {r, h / 2}, {0, h / 2}}, 512),
          [r, h](const V3& p) { return std::hypot(p.x, p.y) <= r && std::fabs(p.z) <= h / 2; }, Bound::exactInside};
}

Solid cone() {
  double r = 0.03, h = 0.08;
  return {"cone", object("cone", {2 * r, 2 * r, h}), test::revolve({{0, -h / 2}, {r, -h / 2}, {0, h / 2}}, 512),
          [r, h](const V3& p) {
            // The allowed radius shrinks linearly with height: r at the base, r/2 = 0.015 at z =
            // 0, and 0 at the apex.
            return p.z >= -h / 2 && p.z <= h / 2 && std::hypot(p.x, p.y) <= r * (h / 2 - p.z) / h;
          }};
}

Solid pyramid(int sides) {
  SceneObject o = object("pyramid", {0.06, 0.04, 0.05});
  o.sides = sides;
  // The outline comes from the engine's own Pyramid::base, so the comparison covers the distance
  // to the solid, not the placing of its corners.
  std::vector<V2> base = Pyramid::base(o);
  double zb = -o.size.z / 2, za = o.size.z / 2;
  std::vector<Tri> t;
  for (size_t i = 0; i < base.size(); ++i) {
    V2 a = base[i], b = base[(i + 1) % base.size()];
    t.push_back({V3{a.x, a.y, zb}, V3{b.x, b.y, zb}, V3{0, 0, za}});
    // The base is a fan around corner 0. The first and last edges touch that corner and would give
    // triangles without area, so 3 sides make one triangle and 5 make three.
    if (i > 0 && i + 1 < base.size()) t.push_back({V3{base[0].x, base[0].y, zb}, V3{a.x, a.y, zb}, V3{b.x, b.y, zb}});
  }
  // The cross-section at height z is the base shrunk toward the apex's foot.
  auto inside = [base, zb, za](const V3& p) {
    // s is 1 at the base and 0 at the apex. Dividing by it scales the point up to the base
    // outline: at z = 0, s is 0.5 and x = 0.01 is tested as 0.02. The s > 0 check must come before
    // inPolygon, or the apex would divide by zero.
    double s = (za - p.z) / (za - zb);
    return p.z >= zb && p.z <= za && s > 0 && inPolygon(base, p.x / s, p.y / s);
  };
  return {sides == 3 ? "pyramid 3" : "pyramid 5", o, t, inside, Bound::exactInside};
}

Solid extrusion() {
  SceneObject o = newSceneObject("extrude", 1);
  o.prof = {{0, 0}, {0.04, 0}, {0.04, 0.01}, {0.01, 0.01}, {0.01, 0.03}, {0, 0.03}};  // an L
  o.h = 0.02;
  std::vector<Tri> sides;
  for (size_t i = 0; i < o.prof.size(); ++i) {
    V2 a = o.prof[i], b = o.prof[(i + 1) % o.prof.size()];
    append(sides, quad({a.x, a.y, 0}, {b.x, b.y, 0}, {b.x, b.y, o.h}, {a.x, a.y, o.h}));
  }
  // The caps: straight above or below a point over the outline; elsewhere their rims, which are
  // the side faces' edges, are nearer.
  auto caps = [o](const V3& p) {
    // Infinity leaves the choice to the side faces when the test takes the smaller of the two
    // distances.
    return inPolygon(o.prof, p.x, p.y) ? std::min(std::fabs(p.z), std::fabs(p.z - o.h)) : INFINITY;
  };
  return {"extrusion", o, sides, [o](const V3& p) { return p.z >= 0 && p.z <= o.h && inPolygon(o.prof, p.x, p.y); },
          Bound::exact, caps};
}

Solid wave() {
  SceneObject o = newSceneObject("wave", 1);
  double L = o.size.x, W = o.size.y, H = o.size.z;
  std::vector<Tri> t;
  const int N = 1500;
  for (int i = 0; i < N; ++i) {
    double x0 = -L / 2 + L * i / N, x1 = -L / 2 + L * (i + 1) / N;
    double z0 = WaveFixture::zTop(o, x0), z1 = WaveFixture::zTop(o, x1);
    // The top height depends on x alone, so each strip is flat across the width and only the
    // slicing along x approximates the wave.
    append(t, quad({x0, -W / 2, z0}, {x1, -W / 2, z1}, {x1, W / 2, z1}, {x0, W / 2, z0}));
    for (double y : {-W / 2, W / 2}) append(t, quad({x0, y, -H / 2}, {x1, y, -H / 2}, {x1, y, z1}, {x0, y, z0}));
  }
  append(t, quad({-L / 2, -W / 2, -H / 2}, {L / 2, -W / 2, -H / 2}, {L / 2, W / 2, -H / 2}, {-L / 2, W / 2, -H / 2}));
  for (double x : {-L / 2, L / 2}) {
    double z = WaveFixture::zTop(o, x);
    append(t, quad({x, -W / 2, -H / 2}, {x, W / 2, -H / 2}, {x, W / 2, z}, {x, -W / 2, z}));
  }
  return {"wave", o, t, [o, L, W, H](const V3& p) {
            return std::fabs(p.x) <= L / 2 && std::fabs(p.y) <= W / 2 && p.z >= -H / 2 &&
                   p.z <= WaveFixture::zTop(o, p.x);
          }, Bound::lower};
}

TEST(Sdf, EveryKindAgreesWithTheDistanceToItsSurface) {
  // The fixed seed makes the sample points repeat from run to run, so a failure can be reproduced.
  std::mt19937 rng(20241230);
  for (const Solid& s : {box(), sphere(), cylinder(), cone(), pyramid(3), pyramid(5), extrusion(), wave()}) {
    Model::LocalBox b = Model::localBox(s.o);
    // The range reaches 40 % past the box on each side, giving points both inside and outside. It
    // is centred on b.c because an extrusion does not sit around the origin: the L is sampled in x
    // from −0.008 to 0.048.
    std::uniform_real_distribution<double> ux(b.c.x - 1.4 * b.half.x, b.c.x + 1.4 * b.half.x);
    std::uniform_real_distribution<double> uy(b.c.y - 1.4 * b.half.y, b.c.y + 1.4 * b.half.y);
    std::uniform_real_distribution<double> uz(b.c.z - 1.4 * b.half.z, b.c.z + 1.4 * b.half.z);
    int inside = 0;
    for (int i = 0; i < 300; ++i) {
      V3 p{ux(rng), uy(rng), uz(rng)};
      double surface = test::meshDist(p, s.surface);
      if (s.faces) surface = std::min(surface, s.faces(p));
      double truth = surface * (s.inside(p) ? -1 : 1);
      double d = Model::sdf(s.o, p);
      inside += truth < 0;
      const double tol = 2e-5;
      if (s.bound == Bound::exact || (s.bound == Bound::exactInside && truth < 0)) {
        EXPECT_NEAR(d, truth, tol) << s.what << " at " << p.x << ", " << p.y << ", " << p.z;
      } else {
        EXPECT_LE(std::fabs(d), std::fabs(truth) + tol) << s.what << " at " << p.x << ", " << p.y << ", " << p.z;
        // Multiplying by truth covers both signs without a division: d must have the sign of truth
        // and at least half its size. With truth = −0.01, this and the check above leave d between
        // −0.01002 and −0.005.
        EXPECT_GE(d * truth, 0.5 * truth * truth) << s.what << ": the same sign and a useful bound";
      }
    }
    // Without enough inside points the negative distances would go almost untested and the loop
    // could still pass.
    EXPECT_GT(inside, 10) << s.what << ": the samples reach inside";
  }
}

TEST(Sdf, ConeNarrowsTowardItsApex) {
  SceneObject c = newSceneObject("cone", 1);
  double h = c.size.z;
  EXPECT_LT(Model::sdf(c, {0, 0, h / 2 - 0.001}), 0) << "1 mm below the apex on the axis";
  EXPECT_NEAR(Model::sdf(c, {0, 0, h / 2 + 0.001}), 0.001, 1e-12);
  // Halfway up the radius is half the base radius.
  EXPECT_LT(Model::sdf(c, {0.0149, 0, 0}), 0);
  // The two points lie either side of 0.015, half the default base radius of 0.03. A cylinder of
  // that radius would contain both.
  EXPECT_GT(Model::sdf(c, {0.0151, 0, 0}), 0);
}

TEST(Sdf, CurvesAreNotSolidAndEmptyOutlinesAreFarAway) {
  SceneObject curve = newSceneObject("curve", 1);
  curve.curve = curveDefaults("circle");
  EXPECT_EQ(Model::sdf(curve, {0, 0, 0}), INFINITY);
  SceneObject empty = newSceneObject("extrude", 2);
  empty.h = 0.01;
  // The point is at mid-height, between the caps, yet with no outline there is nothing to be near.
  EXPECT_EQ(Model::sdf(empty, {0, 0, 0.005}), INFINITY);
  EXPECT_EQ(Model::polyDist({}, 0, 0), INFINITY);
  const double NaN = std::numeric_limits<double>::quiet_NaN();
  // The NaN corner spoils the two edges that meet there. The other three remain, each 0.5 from the
  // centre, so the result stays finite.
  std::vector<V2> square{{0, 0}, {1, 0}, {NaN, NaN}, {1, 1}, {0, 1}};
  EXPECT_TRUE(std::isfinite(Model::polyDist(square, 0.5, 0.5))) << "an edge with a NaN corner is left out";
}

TEST(Sdf, LocalBoxesOfCurvesAndExtrusions) {
  SceneObject line = newSceneObject("curve", 1);
  line.curve = curveDefaults("line");
  Model::LocalBox b = Model::localBox(line);
  EXPECT_NEAR(b.half.x, 0.05, 1e-15);
  EXPECT_NEAR(b.half.y, 0.004, 1e-15) << "a flat curve keeps some width";
  EXPECT_NEAR(b.half.z, 0.003, 1e-15);
  // The L spans 0 to 0.04 in x, 0 to 0.03 in y and 0 to 0.02 in z, so its box is centred at half
  // of each span and not at the origin.
  SceneObject ext = extrusion().o;
  b = Model::localBox(ext);
  EXPECT_NEAR(b.c.x, 0.02, 1e-15);
  EXPECT_NEAR(b.c.y, 0.015, 1e-15);
  EXPECT_NEAR(b.c.z, 0.01, 1e-15);
  EXPECT_NEAR(b.half.x, 0.02, 1e-15);
  EXPECT_NEAR(b.half.z, 0.01, 1e-15);
  SceneObject box = newSceneObject("box", 3);
  b = Model::localBox(box);
  EXPECT_EQ(b.c, (V3{0, 0, 0}));
  EXPECT_EQ(b.half, (V3{0.025, 0.025, 0.025}));
}

}  // namespace
}  // namespace vantor
