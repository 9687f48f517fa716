// Which side of a mesh can be seen, without GL: closed meshes wound either way, and the shapes that
// must keep both sides.
#include <gtest/gtest.h>

#include <vector>

#include "engine/render/mesh_facing.h"
#include "engine/render/prims.h"
#include "tests/render/gl_fixture.h"

namespace vantor {
namespace {

using test::boxSoup;
using test::turnedOver;

TEST(MeshFacing, ClosedMeshesShowTheSideTheirWindingPointsToAndOthersBoth) {
  const std::vector<float> closed = boxSoup({0, 0, 0}, {1, 1, 1});
  const std::vector<float> lidless = boxSoup({0, 0, 0}, {1, 1, 1}, false);
  std::vector<float> oneFlipped = closed;
  for (int k = 0; k < 3; ++k) std::swap(oneFlipped[3 + k], oneFlipped[6 + k]);
  std::vector<float> doubled = closed;
  doubled.insert(doubled.end(), closed.begin(), closed.end());
  std::vector<float> hollow = closed;  // a cavity inside: a smaller cube wound toward it
  for (float v : turnedOver(closed)) hollow.push_back(v * 0.5f + 0.25f);
  std::vector<float> pinched = closed;  // a triangle with a corner twice hides nothing
  pinched.insert(pinched.end(), {0, 0, 0, 1, 0, 0, 0, 0, 0});
  std::vector<float> tJunction = closed;  // a triangle of no area along an edge, a corner mid-edge
  tJunction.insert(tJunction.end(), {0, 0, 0, 1, 0, 0, 0.5f, 0, 0});
  struct Case {
    const char* what;
    std::vector<float> soup;
    Facing want;
  };
  const Case cases[] = {
      {"closed, wound outward", closed, Facing::outward},
      {"closed, inside out", turnedOver(closed), Facing::inward},
      {"a face missing", lidless, Facing::open},
      {"one triangle turned over", oneFlipped, Facing::open},
      {"every triangle twice", doubled, Facing::open},
      {"a hollow solid", hollow, Facing::outward},
      {"a pinched triangle", pinched, Facing::outward},
      {"a corner in the middle of an edge", tJunction, Facing::open},
      {"one flat face", std::vector<float>(closed.begin(), closed.begin() + 18), Facing::open},
  };
  for (const Case& c : cases) EXPECT_EQ(meshFacing(c.soup, std::span<const uint32_t>()), c.want) << c.what;
  // Indexed, and with an index out of range.
  std::vector<uint32_t> idx;
  for (size_t i = 0; i < closed.size() / 3; ++i) idx.push_back(static_cast<uint32_t>(i));
  EXPECT_EQ(meshFacing(closed, idx), Facing::outward);
  idx[4] = 1000;
  EXPECT_EQ(meshFacing(closed, idx), Facing::open);
}

// Closed, so that the fast quality leaves out their far sides (which side is drawn is the station
// comparison's to check).
TEST(MeshFacing, TheSolidPrimitivesAreClosed) {
  const std::pair<const char*, PrimMesh> prims[] = {
      {"box", genBox()},          {"cylinder", genCylZ(48)},   {"coarse cylinder", genCylZ(12)},
      {"sphere", genSphere(24, 32)}, {"coarse sphere", genSphere(10, 16)}, {"cone", genConeZ(24)},
      {"coarse cone", genConeZ(12)}, {"torus", genTorusZ(0.025, 72, 8)},
  };
  for (const auto& [name, m] : prims) EXPECT_NE(meshFacing(m.pos, m.idx), Facing::open) << name;
}

}  // namespace
}  // namespace vantor
