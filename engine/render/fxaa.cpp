/*
 * Smooths a finished colour image by drawing one oversized triangle over the bound framebuffer
 * with an edge-detecting fragment shader. The constructor builds the program and the triangle
 * once, and each draw then only binds the image and sets two uniforms. A failed program build
 * leaves the object usable but drawing nothing.
 */
#include "engine/render/fxaa.h"

namespace vantor {
namespace {

constexpr const char* kVs = R"(
IN vec3 aPos;
VARY vec2 vUv;
void main() {
  vUv = aPos.xy * 0.5 + 0.5;
  gl_Position = vec4(aPos.xy, 0.0, 1.0);
}
)";

// The luma gradient of the diagonal neighbours gives the edge's direction; low-contrast pixels
// (floor, background, the insides of faces, the faint grid) keep their own colour.
constexpr const char* kFs = R"(
uniform sampler2D uScene;
uniform vec2 uTexel;
VARY vec2 vUv;
float luma(vec3 c) { return dot(c, vec3(0.299, 0.587, 0.114)); }
void main() {
  vec3 m = TEX(uScene, vUv).rgb;
  float lm = luma(m);
  float lnw = luma(TEX(uScene, vUv + vec2(-1.0, 1.0) * uTexel).rgb);
  float lne = luma(TEX(uScene, vUv + vec2(1.0, 1.0) * uTexel).rgb);
  float lsw = luma(TEX(uScene, vUv + vec2(-1.0, -1.0) * uTexel).rgb);
  float lse = luma(TEX(uScene, vUv + vec2(1.0, -1.0) * uTexel).rgb);
  float lo = min(lm, min(min(lnw, lne), min(lsw, lse)));
  float hi = max(lm, max(max(lnw, lne), max(lsw, lse)));
  vec2 dir = vec2(-((lnw + lne) - (lsw + lse)), (lnw + lsw) - (lne + lse));
  float reduce = max((lnw + lne + lsw + lse) * 0.03125, 0.0078125);
  float scale = 1.0 / (min(abs(dir.x), abs(dir.y)) + reduce);
  dir = clamp(dir * scale, -8.0, 8.0) * uTexel;
  vec3 a = 0.5 * (TEX(uScene, vUv - dir * (1.0 / 6.0)).rgb + TEX(uScene, vUv + dir * (1.0 / 6.0)).rgb);
  FRAG = vec4(hi - lo < max(0.0312, hi * 0.04) ? m : a, 1.0);
}
)";

}  // namespace

Fxaa::Fxaa(GlCore& gl) : gl_(gl) {
  program_ = gl_.buildProgram("FXAA", kVs, kFs);
  if (program_) {
    texel_ = glGetUniformLocation(program_, "uTexel");
    sampler_ = glGetUniformLocation(program_, "uScene");
  }
  // The corners (-1, -1), (3, -1) and (-1, 3) put the long side through (1, 1), so the view is
  // covered without an inner diagonal. Texture coordinates reach 2 at the far corners but stay
  // within 0 to 1 in view.
  const float corners[9] = {-1, -1, 0, 3, -1, 0, -1, 3, 0};
  triangle_ = gl_.glUpload({corners, {}, {}, {}});
}

Fxaa::~Fxaa() {
  gl_.glFree(triangle_);
  if (program_) glDeleteProgram(program_);
}

void Fxaa::draw(GLuint scene, int width, int height) {
  // Without a program the framebuffer is left untouched, so a caller that needs the image there
  // has to check ready() first.
  if (!program_) return;
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_BLEND);
  glDisable(GL_STENCIL_TEST);
  glUseProgram(program_);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, scene);
  glUniform1i(sampler_, 0);
  // One texel in texture coordinates, which makes the shader's diagonal offsets land on
  // neighbouring pixels; both sizes must be nonzero.
  glUniform2f(texel_, 1.0f / width, 1.0f / height);
  gl_.bindMesh(triangle_, false);
  glDrawArrays(GL_TRIANGLES, 0, 3);
  glBindTexture(GL_TEXTURE_2D, 0);
  // Only the depth test is turned back on; blending and stencil stay off for whatever is drawn
  // next.
  glEnable(GL_DEPTH_TEST);
}

}  // namespace vantor
