// LIT shading read back from the framebuffer against its closed form: normals of non-uniformly
// scaled parts, inside-out meshes, both GL flavours.
#include <numbers>

#include "tests/render/gl_fixture.h"

namespace vantor::test {
namespace {

struct Face {
  V3 centre, normal;
};

// The box's six faces after model: centres and true outward normals from the transformed geometry.
std::vector<Face> boxFaces(const M4& model) {
  std::vector<Face> faces;
  const V3 axes[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
  const V3 c0 = M4::transformPoint(model, {0, 0, 0});
  for (int a = 0; a < 3; ++a)
    for (double sign : {1.0, -1.0}) {
      V3 n = sign * axes[a];
      V3 c = M4::transformPoint(model, 0.5 * n);
      V3 u = M4::transformDirection(model, axes[(a + 1) % 3]), v = M4::transformDirection(model, axes[(a + 2) % 3]);
      V3 g = V3::normalize(V3::cross(u, v));
      if (V3::dot(g, c - c0) < 0) g = -g;
      faces.push_back({c, g});
    }
  return faces;
}

// Draws mesh with model over an empty frame and checks every face the eye sees at its centre.
void expectFacesShaded(GlTest& t, const GlMesh& mesh, const M4& model, const Material& mat, const std::string& what) {
  t.render->show.grid = false;
  t.frame();
  t.gl->drawLit(mesh, model, mat);
  t.read();
  int seen = 0;
  for (const Face& f : boxFaces(model)) {
    if (V3::dot(f.normal, V3::normalize(t.camera->eye - f.centre)) < 0.2) continue;
    ++seen;
    Rgb want = litShade(f.normal, f.centre, t.camera->eye, t.gl->scene, {mat.c[0], mat.c[1], mat.c[2]}, mat.r, mat.m);
    expectRgbNear(t.pixelAt(f.centre), want, 3.0 / 255, what);
  }
  EXPECT_GE(seen, 2) << what;
}

class Lit : public GlTest {};

TEST_F(Lit, ANonUniformlyScaledRotatedBoxIsShadedByItsTrueFaceNormals) {
  camera->az = 0.6;
  camera->el = 0.5;
  camera->radius = 2.5;
  camera->target = {0, 0, 0};
  // Scale after rotation: the model's own columns would tilt the normals; the cofactor does not.
  M4 model = M4::multiplyAll(M4::scale(1, 0.1, 0.5), M4::rotateZ(0.7), M4::rotateX(0.5));
  Material mat;
  mat.c = {0.3f, 0.55f, 0.8f};
  mat.r = 0.6f;
  mat.m = 0.2f;
  expectFacesShaded(*this, gl->PRIM.box, model, mat, "scaled box");
}

TEST_F(Lit, AnInsideOutMeshIsLitLikeItsRightWayOut) {
  // The box as a plain triangle list with every triangle wound backwards and every normal inward,
  // as CAD exports sometimes are: no culling, and the normal turned to face the viewer.
  PrimMesh box = genBox();
  std::vector<float> pos, nrm;
  for (size_t t = 0; t < box.idx.size(); t += 3)
    for (size_t k : {t + 2, t + 1, t}) {
      for (int c = 0; c < 3; ++c) {
        pos.push_back(box.pos[3 * box.idx[k] + c]);
        nrm.push_back(-box.nrm[3 * box.idx[k] + c]);
      }
    }
  GlMesh inside = gl->glUpload({pos, nrm, {}, {}});
  camera->az = -0.8;
  camera->el = 0.6;
  camera->radius = 2;
  camera->target = {0, 0, 0};
  Material mat;
  mat.c = {0.85f, 0.45f, 0.2f};
  M4 model = M4::multiplyAll(M4::rotateZ(0.3), M4::scale(0.6, 0.6, 0.6));
  expectFacesShaded(*this, inside, model, mat, "inside-out box");
  gl->glFree(inside);
  EXPECT_EQ(inside.pos, 0u);
}

TEST_F(Lit, DesktopGlContextsShadeTheSame) {
  camera->target = {0, 0, 0};
  Material mat;
  mat.c = {0.2f, 0.7f, 0.35f};
  M4 model = M4::scale(0.8, 0.5, 0.3);
  render.reset();
  gl.reset();
  target.reset();
  if (!openTarget(GlApi::desktop)) VANTOR_SKIP_ABSENT(noContext);
  ASSERT_NO_FATAL_FAILURE(startDrawing());
  camera->target = {0, 0, 0};
  EXPECT_EQ(gl->glVersion().rfind("OpenGL ES", 0), std::string::npos) << gl->glVersion();
  expectFacesShaded(*this, gl->PRIM.box, model, mat, "desktop GL");
}

TEST_F(Lit, AlphaMulBelowOneBlendsTheDrawItself) {
  camera->target = {0, 0, 0};
  render->show.grid = false;
  frame();
  gl->scene.alphaMul = 0.22f;
  // One black unlit square over the background: the result is the background times 1 - alpha.
  const float quad[] = {-0.2f, -0.2f, 0, 0.2f, -0.2f, 0, 0.2f, 0.2f, 0, -0.2f, -0.2f, 0, 0.2f, 0.2f, 0, -0.2f, 0.2f, 0};
  GlMesh square = gl->glUpload({quad, {}, {}, {}});
  gl->drawFlat(square, M4::identity(), {0, 0, 0, 1}, GL_TRIANGLES);
  gl->scene.alphaMul = 1;
  gl->glFree(square);
  read();
  Rgb bg = background(), want;
  for (int k = 0; k < 3; ++k) want[k] = bg[k] * (1 - 0.22);
  expectRgbNear(pixel(W / 2, H / 2), want, 2.0 / 255, "faded flat draw");
}

}  // namespace
}  // namespace vantor::test
