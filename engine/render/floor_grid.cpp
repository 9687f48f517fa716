/*
 * Draws the fine and coarse floor lines with one shader program that fades them by their spacing
 * on screen. The constructor builds the program and looks up its uniforms; draw sets what both
 * grids share, then calls lines for the matrix, colour and step of each. The camera matrix comes
 * from the GlCore scene while the eye and projection kind come from the camera passed in, so both
 * must describe the same view.
 */
#include "engine/render/floor_grid.h"

#include <cmath>
#include <numbers>

namespace vantor {
namespace {

constexpr const char* kVs = R"(
IN vec3 aPos;
uniform mat4 uViewProj;
uniform mat4 uModel;
VARY vec3 vW;
void main() {
  vec4 w = uModel * vec4(aPos, 1.0);
  vW = w.xyz;
  gl_Position = uViewProj * w;
}
)";

// Alpha rises linearly between the two uFade spacings. With a 0.1 m step, 1000 px a metre and the
// eye 1 m above the floor and 5 m away, lines lie 0.1 · 1000 · 1 / 25 = 4 px apart, so the factor
// is (4 - 2) / (6 - 2) = 0.5.
constexpr const char* kFs = R"(
uniform vec4 uColor;
uniform vec3 uEye;
uniform float uStep;
uniform float uPx;
uniform float uOrtho;
uniform float uSinView;
uniform vec2 uFade;
VARY vec3 vW;
void main() {
  vec3 d = uEye - vW;
  float inv = inversesqrt(max(dot(d, d), 1e-8));
  float spacing = uOrtho > 0.5 ? uStep * uPx * uSinView : uStep * uPx * abs(d.z) * inv * inv;
  FRAG = vec4(uColor.rgb, uColor.a * clamp((spacing - uFade.x) / (uFade.y - uFade.x), 0.0, 1.0));
}
)";

}  // namespace

FloorGrid::FloorGrid(GlCore& gl) : gl_(gl) {
  program_ = gl_.buildProgram("GRID", kVs, kFs);
  if (!program_) return;
  auto u = [&](const char* n) { return glGetUniformLocation(program_, n); };
  viewProj_ = u("uViewProj");
  model_ = u("uModel");
  color_ = u("uColor");
  eye_ = u("uEye");
  step_ = u("uStep");
  px_ = u("uPx");
  ortho_ = u("uOrtho");
  sinView_ = u("uSinView");
  // The program must be current for glUniform2f; the value then stays with it, so draw need not
  // send the fade limits again.
  glUseProgram(program_);
  glUniform2f(u("uFade"), FADE_FROM_PX, FADE_TO_PX);
}

FloorGrid::~FloorGrid() {
  if (program_) glDeleteProgram(program_);
}

void FloorGrid::lines(const GlMesh& grid, const M4& model, const std::array<float, 4>& rgba, double step) {
  glUniformMatrix4fv(model_, 1, GL_FALSE, model.m.data());
  glUniform4fv(color_, 1, rgba.data());
  glUniform1f(step_, static_cast<float>(step));
  gl_.bindMesh(grid, false);
  glDrawArrays(GL_LINES, 0, grid.count);
}

void FloorGrid::draw(double scale, const Camera& camera, double heightPx, const Theme& theme) {
  if (!program_) return;
  const double tanHalf = std::tan(camera.fov * std::numbers::pi / 360);
  // Pixels a metre spans: one metre in front of the eye, or anywhere in an orthographic view.
  const double px = camera.ortho ? heightPx / (2 * camera.radius * tanHalf) : heightPx / (2 * tanHalf);
  glUseProgram(program_);
  glUniformMatrix4fv(viewProj_, 1, GL_FALSE, gl_.scene.viewProj.m.data());
  glUniform3f(eye_, static_cast<float>(camera.eye.x), static_cast<float>(camera.eye.y), static_cast<float>(camera.eye.z));
  glUniform1f(px_, static_cast<float>(px));
  glUniform1f(ortho_, camera.ortho ? 1.0f : 0.0f);
  glUniform1f(sinView_, static_cast<float>(std::abs(camera.forward().z)));
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glDepthMask(GL_FALSE);
  const M4 model = M4::scale(scale, scale, 1);
  // The step grows with the same scale as the model, so the fade measures the spacing really
  // drawn.
  lines(gl_.PRIM.gridFine, model, theme.fineGrid, Prims::FINE_STEP * scale);
  lines(gl_.PRIM.gridCoarse, model, theme.coarseGrid, Prims::COARSE_STEP * scale);
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
}

}  // namespace vantor
