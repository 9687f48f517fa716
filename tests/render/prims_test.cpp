// The unit primitives, the normal matrix and the shader header, all without GL.
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "engine/render/gl_core.h"
#include "engine/render/mesh_weld.h"
#include "engine/render/prims.h"

namespace vantor {
namespace {

V3 at(const std::vector<float>& v, size_t i) { return {v[3 * i], v[3 * i + 1], v[3 * i + 2]}; }

// Every triangle's geometric normal points the way its corner normals do (wound counter-clockwise
// seen from outside), and every corner normal is unit length.
void expectOutwardWinding(const PrimMesh& m, const char* name) {
  size_t n = m.idx.empty() ? m.vertices() : m.idx.size();
  int bad = 0;
  for (size_t t = 0; t + 2 < n; t += 3) {
    size_t a = m.idx.empty() ? t : m.idx[t], b = m.idx.empty() ? t + 1 : m.idx[t + 1],
           c = m.idx.empty() ? t + 2 : m.idx[t + 2];
    V3 g = V3::cross(at(m.pos, b) - at(m.pos, a), at(m.pos, c) - at(m.pos, a));
    if (V3::len(g) < 1e-9) continue;  // a pole's degenerate triangle
    V3 nrm = at(m.nrm, a) + at(m.nrm, b) + at(m.nrm, c);
    if (V3::dot(g, nrm) <= 0) ++bad;
  }
  EXPECT_EQ(bad, 0) << name;
  for (size_t i = 0; i < m.vertices(); ++i) EXPECT_NEAR(V3::len(at(m.nrm, i)), 1, 1e-6) << name;
}

TEST(Prims, TrianglePrimitivesHaveTheirShapeAndCounts) {
  PrimMesh box = genBox(), cyl = genCylZ(48), sph = genSphere(24, 32), cone = genConeZ(24),
           torus = genTorusZ(0.025, 72, 8);
  EXPECT_EQ(box.vertices(), 24u);
  EXPECT_EQ(box.idx.size(), 36u);
  // Faces +Z, -Z, +Y, -Y, +X, -X, each with its normal, every corner at ±0.5.
  const V3 faceNormals[6] = {{0, 0, 1}, {0, 0, -1}, {0, 1, 0}, {0, -1, 0}, {1, 0, 0}, {-1, 0, 0}};
  for (size_t i = 0; i < 24; ++i) {
    EXPECT_EQ(at(box.nrm, i), faceNormals[i / 4]);
    V3 p = at(box.pos, i);
    EXPECT_DOUBLE_EQ(V3::dot(p, faceNormals[i / 4]), 0.5);
    for (int k = 0; k < 3; ++k) EXPECT_DOUBLE_EQ(std::abs(p[k]), 0.5);
  }
  // Side seam doubled (49 pairs) and two caps of centre + 49 rim vertices.
  EXPECT_EQ(cyl.vertices(), 2u * 49 + 2 * 50);
  EXPECT_EQ(cyl.idx.size(), 3u * (2 * 48 + 2 * 48));
  for (size_t i = 0; i < cyl.vertices(); ++i) {
    V3 p = at(cyl.pos, i);
    EXPECT_LE(std::hypot(p.x, p.y), 1 + 1e-6);
    EXPECT_LE(std::abs(p.z), 0.5 + 1e-6);
    if (i < 98) {
      EXPECT_NEAR(std::hypot(p.x, p.y), 1, 1e-6);
    }
  }
  EXPECT_EQ(sph.vertices(), 25u * 33);
  EXPECT_EQ(sph.idx.size(), 6u * 24 * 32);
  for (size_t i = 0; i < sph.vertices(); ++i) EXPECT_EQ(at(sph.pos, i), at(sph.nrm, i));
  EXPECT_TRUE(cone.idx.empty());
  EXPECT_EQ(cone.vertices(), 24u * 6);
  EXPECT_EQ(torus.vertices(), 73u * 9);
  EXPECT_EQ(torus.idx.size(), 6u * 72 * 8);
  for (size_t i = 0; i < torus.vertices(); ++i) {
    V3 p = at(torus.pos, i);
    EXPECT_NEAR(std::hypot(std::hypot(p.x, p.y) - 1, p.z), 0.025, 1e-6);
  }
  expectOutwardWinding(box, "box");
  expectOutwardWinding(cyl, "cyl");
  expectOutwardWinding(cone, "cone");
  for (size_t i = 0; i < cone.vertices(); ++i)
    if (at(cone.nrm, i).z > 0) {
      EXPECT_NEAR(at(cone.nrm, i).z, std::sqrt(0.5), 1e-6);
    }
}

TEST(Prims, LinePrimitivesAreSegmentPairs) {
  PrimMesh wire = genWireBox(), circle = genCircleZ(96), fine = genGridZ(8, 0.1), coarse = genGridZ(20, 0.5);
  ASSERT_EQ(wire.vertices(), 24u);
  for (size_t s = 0; s < 24; s += 2) {
    V3 a = at(wire.pos, s), b = at(wire.pos, s + 1);
    EXPECT_NEAR(V3::dist(a, b), 1, 1e-9);
    for (int k = 0; k < 3; ++k) EXPECT_DOUBLE_EQ(std::abs(a[k]), 0.5);
  }
  ASSERT_EQ(circle.vertices(), 192u);
  for (size_t i = 0; i < 192; ++i) EXPECT_NEAR(V3::len(at(circle.pos, i)), 1, 1e-6);
  EXPECT_EQ(at(circle.pos, 1), at(circle.pos, 2));  // consecutive segments meet
  EXPECT_EQ(fine.vertices(), 161u * 2 * 2);
  EXPECT_EQ(coarse.vertices(), 81u * 2 * 2);
  double maxAbs = 0;
  for (float v : fine.pos) maxAbs = std::max(maxAbs, std::abs(static_cast<double>(v)));
  EXPECT_NEAR(maxAbs, 8, 1e-6);
  for (size_t i = 0; i < fine.vertices(); ++i) EXPECT_EQ(at(fine.pos, i).z, 0);
}

TEST(MeshWeld, SharedCornersBecomeOneVertexAndEveryCornerIsKept) {
  // The sphere as a loader would give it: three corners per triangle, shared corners repeated.
  PrimMesh sph = genSphere(8, 12);
  std::vector<float> pos, nrm;
  for (uint16_t i : sph.idx)
    for (int c = 0; c < 3; ++c) {
      pos.push_back(sph.pos[3 * i + c]);
      nrm.push_back(sph.nrm[3 * i + c]);
    }
  // A corner at the same place with another normal (a crease) stays a vertex of its own.
  pos.insert(pos.end(), {0, 1, 0, 1, 0, 0, 0, 0, 1});
  nrm.insert(nrm.end(), {1, 0, 0, 1, 0, 0, 1, 0, 0});
  WeldedMesh w = weldCorners(pos, nrm);
  ASSERT_EQ(w.idx.size(), pos.size() / 3);
  for (size_t i = 0; i < w.idx.size(); ++i) {
    EXPECT_EQ(at(w.pos, w.idx[i]), at(pos, i));
    EXPECT_EQ(at(w.nrm, w.idx[i]), at(nrm, i));
  }
  // The sphere's grid vertices less its coincident poles and seam, plus the crease's three corners.
  EXPECT_LT(w.pos.size() / 3, sph.vertices() + 3);
  EXPECT_GT(w.pos.size() / 3, (sph.vertices() + 3) / 2);
  EXPECT_EQ(weldCorners({}, {}).idx.size(), 0u);
}

TEST(NormalMatrix, IsTheInverseTransposeUpToScale) {
  std::mt19937 rng(7);
  std::uniform_real_distribution<double> u(-1, 1);
  for (int trial = 0; trial < 20; ++trial) {
    M4 m = M4::multiplyAll(M4::translate(u(rng), u(rng), u(rng)), M4::rotateZ(3 * u(rng)), M4::rotateX(3 * u(rng)),
                           M4::scale(1 + 0.9 * u(rng), 0.2 + 0.1 * u(rng), -0.5 + 0.2 * u(rng)));
    std::array<float, 9> n = normalMatrix(m);
    M4 it = M4::invert(m);  // rows of the inverse are the columns of its transpose
    double det = V3::dot(V3{m[0], m[1], m[2]}, V3::cross({m[4], m[5], m[6]}, {m[8], m[9], m[10]}));
    for (int c = 0; c < 3; ++c)
      for (int r = 0; r < 3; ++r) EXPECT_NEAR(n[3 * c + r], det * it.at(c, r), 1e-4) << trial;
  }
}

TEST(GlslHeader, PicksTheVersionForTheContext) {
  struct Case {
    const char* version;
    bool core;
    const char* line;
  };
  for (const Case& c : {Case{"OpenGL ES 3.2 Mesa 22.3.6", false, "#version 100\n"},
                        Case{"OpenGL ES 2.0 (ANGLE 2.1)", false, "#version 100\n"},
                        Case{"4.5 (Compatibility Profile) Mesa 22.3.6", false, "#version 120\n"},
                        Case{"4.6.0 NVIDIA 535.1", true, "#version 330 core\n"},
                        Case{"3.2.0 Core", true, "#version 150\n"}}) {
    for (bool frag : {false, true}) {
      std::string h = glslHeader(c.version, c.core, frag);
      EXPECT_EQ(h.rfind(c.line, 0), 0u) << c.version;
      EXPECT_NE(h.find(frag ? "#define FRAG" : "#define IN"), std::string::npos) << c.version;
    }
  }
  EXPECT_NE(glslHeader("OpenGL ES 2.0", false, true).find("precision"), std::string::npos);
}

}  // namespace
}  // namespace vantor
