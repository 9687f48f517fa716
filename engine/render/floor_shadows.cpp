/*
 * Flattens shadow casters onto the floor along the light and darkens what they cover. A frame
 * calls begin, then group ahead of the casters that belong together, add for each of them, and
 * last draw. draw either darkens the floor directly or gathers the shadows in a texture, which is
 * laid as one quad per part and reused while casters, light and alpha stay the same. The copies
 * kept of those three decide the reuse, so they must be updated together with the texture.
 */
#include "engine/render/floor_shadows.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace vantor {
namespace {

constexpr float kLift = 0.0008f;  // the SHADOW program's height above the floor
constexpr int kMargin = 2;        // empty texels round the shadowed area

constexpr const char* kVs = R"(
IN vec3 aPos;
uniform mat4 uViewProj;
uniform vec4 uRect;
uniform vec2 uUvOffset;
uniform vec2 uUvScale;
uniform float uLift;
VARY vec2 vUv;
void main() {
  vUv = uUvOffset + (aPos.xy * 0.5 + 0.5) * uUvScale;
  gl_Position = uViewProj * vec4(uRect.xy + aPos.xy * uRect.zw, uLift, 1.0);
}
)";

constexpr const char* kFs = R"(
uniform sampler2D uShadow;
VARY vec2 vUv;
void main() { FRAG = vec4(0.0, 0.0, 0.0, TEX(uShadow, vUv).a); }
)";

bool sameMesh(const GlMesh& a, const GlMesh& b) {
  return a.serial == b.serial && a.first == b.first && a.count == b.count;
}


}  // namespace

FloorShadows::FloorShadows(GlCore& gl) : gl_(gl) {
  program_ = gl_.buildProgram("FLOOR_SHADOW", kVs, kFs);
  if (program_) {
    viewProj_ = glGetUniformLocation(program_, "uViewProj");
    rectU_ = glGetUniformLocation(program_, "uRect");
    uvOffset_ = glGetUniformLocation(program_, "uUvOffset");
    uvScale_ = glGetUniformLocation(program_, "uUvScale");
    sampler_ = glGetUniformLocation(program_, "uShadow");
    glUseProgram(program_);
    glUniform1f(glGetUniformLocation(program_, "uLift"), kLift);
  }
  const float square[18] = {-1, -1, 0, 1, -1, 0, 1, 1, 0, -1, -1, 0, 1, 1, 0, -1, 1, 0};
  quad_ = gl_.glUpload({square, {}, {}, {}});
}

FloorShadows::~FloorShadows() {
  freeTarget(target_);
  gl_.glFree(quad_);
  if (program_) glDeleteProgram(program_);
}

void FloorShadows::begin() {
  casters_.clear();
  group_ = -1;
}

void FloorShadows::group() { ++group_; }

// A caster added before the first group call gets group 0, the number that call gives too, so they
// share one darkening.
void FloorShadows::add(const GlMesh& mesh, const M4& model) { casters_.push_back({mesh, model, std::max(group_, 0)}); }

bool FloorShadows::sameAsTexture(float alpha) const {
  if (!valid_ || alpha != drawnAlpha_ || !(gl_.scene.light == drawnLight_) || casters_.size() != drawn_.size())
    return false;
  for (size_t i = 0; i < casters_.size(); ++i) {
    const Caster &a = casters_[i], &b = drawn_[i];
    if (a.group != b.group || !sameMesh(a.mesh, b.mesh) || !(a.model == b.model)) return false;
  }
  return true;
}

void FloorShadows::footprint(Rect& r, bool coarse) {
  constexpr double inf = std::numeric_limits<double>::infinity();
  Extent all{inf, inf, -inf, -inf};
  std::vector<Extent>& each = extents_;
  each.clear();
  const V3 l = gl_.scene.light;
  const double down = std::max(-l.z, 0.001);
  for (const Caster& c : casters_) {
    const auto &lo = c.mesh.lo, &hi = c.mesh.hi;
    Extent& e = each.emplace_back(Extent{inf, inf, -inf, -inf});
    // The bits of k pick one of the box's eight corners: k = 5 takes the high x, low y and high z.
    // Each corner slides along the light to height 0: with the light at (0.6, 0, -0.8), a corner 1
    // m up moves 1.25 · 0.6 = 0.75 m in x.
    for (int k = 0; k < 8; ++k) {
      const V3 w = M4::transformPoint(c.model, {k & 1 ? hi[0] : lo[0], k & 2 ? hi[1] : lo[1], k & 4 ? hi[2] : lo[2]});
      const double t = w.z / down;
      const double x = w.x + t * l.x, y = w.y + t * l.y;
      e.x0 = std::min(e.x0, x), e.x1 = std::max(e.x1, x);
      e.y0 = std::min(e.y0, y), e.y1 = std::max(e.y1, y);
    }
    all.x0 = std::min(all.x0, e.x0), all.x1 = std::max(all.x1, e.x1);
    all.y0 = std::min(all.y0, e.y0), all.y1 = std::max(all.y1, e.y1);
  }
  r.parts.clear();
  // The longer side decides: when it does not fit TEXTURE less the margins at the wanted texel,
  // the texel grows until it does.
  r.texel = std::max(coarse ? 2 * TEXEL : TEXEL, std::max(all.x1 - all.x0, all.y1 - all.y0) / (TEXTURE - 2 * kMargin));
  r.w = std::min(TEXTURE, static_cast<int>(std::ceil((all.x1 - all.x0) / r.texel)) + 2 * kMargin);
  r.h = std::min(TEXTURE, static_cast<int>(std::ceil((all.y1 - all.y0) / r.texel)) + 2 * kMargin);
  r.cx = (all.x0 + all.x1) / 2;
  r.cy = (all.y0 + all.y1) / 2;
  r.hx = r.w * r.texel / 2;
  r.hy = r.h * r.texel / 2;
  if (!(r.texel <= MAX_TEXEL)) return;
  // Each caster's block with its margin, then blocks that touch merged until none do.
  const double x0 = r.cx - r.hx, y0 = r.cy - r.hy;
  // A caster spanning texels 5.3 to 9.6 gets the block 3 to 12: rounded outward, then widened by
  // the margin of 2.
  for (const Extent& e : each)
    r.parts.push_back({std::max(0, static_cast<int>(std::floor((e.x0 - x0) / r.texel)) - kMargin),
                       std::max(0, static_cast<int>(std::floor((e.y0 - y0) / r.texel)) - kMargin),
                       std::min(r.w, static_cast<int>(std::ceil((e.x1 - x0) / r.texel)) + kMargin),
                       std::min(r.h, static_cast<int>(std::ceil((e.y1 - y0) / r.texel)) + kMargin)});
  auto touch = [](const Block& a, const Block& b) {
    return a.x0 <= b.x1 && b.x0 <= a.x1 && a.y0 <= b.y1 && b.y0 <= a.y1;
  };
  // A merged block can reach one it missed before, hence another pass after a merge. j runs
  // downward so that erasing shifts just the blocks already tested against this one.
  for (bool merged = true; merged;) {
    merged = false;
    for (size_t i = 0; i < r.parts.size(); ++i)
      for (size_t j = r.parts.size() - 1; j > i; --j) {
        Block &a = r.parts[i], &b = r.parts[j];
        if (!touch(a, b)) continue;
        a = {std::min(a.x0, b.x0), std::min(a.y0, b.y0), std::max(a.x1, b.x1), std::max(a.y1, b.y1)};
        r.parts.erase(r.parts.begin() + static_cast<std::ptrdiff_t>(j));
        merged = true;
      }
  }
}

// Draws the casters through a stencil that lets a group darken a pixel once, however many of its
// casters overlap there. Separate groups add up: two at alpha 0.3 give 0.3 + 0.3 · 0.7 = 0.51.
// parts is null when drawing straight into the bound framebuffer, which then needs a stencil
// buffer of its own.
void FloorShadows::drawGroups(float alpha, GLenum sourceFactor, const std::vector<Block>* parts) {
  glEnable(GL_BLEND);
  // The texture is drawn with GL_ONE, since GL_SRC_ALPHA would multiply the alpha by itself and
  // store 0.09 for 0.3.
  glBlendFunc(sourceFactor, GL_ONE_MINUS_SRC_ALPHA);
  glDepthMask(GL_FALSE);
  glClearStencil(0);
  glStencilMask(0xFF);
  glEnable(GL_STENCIL_TEST);
  glStencilFunc(GL_NOTEQUAL, 1, 0xFF);
  glStencilOp(GL_KEEP, GL_KEEP, GL_REPLACE);
  GLint scissor[4];
  glGetIntegerv(GL_SCISSOR_BOX, scissor);
  int group = -1;
  for (const Caster& c : casters_) {
    // Casters of a group lie next to one another because the group number just grows within a
    // frame. The initial -1 matches none, so the first caster clears the stencil.
    if (c.group != group) {
      if (!parts) {
        glClear(GL_STENCIL_BUFFER_BIT);
      } else {
        for (const Block& b : *parts) {
          glScissor(b.x0, b.y0, b.x1 - b.x0, b.y1 - b.y0);
          glClear(GL_STENCIL_BUFFER_BIT);
        }
        glScissor(scissor[0], scissor[1], scissor[2], scissor[3]);
      }
      group = c.group;
    }
    gl_.drawShadow(c.mesh, c.model, 0, alpha, parts != nullptr);
  }
  glDisable(GL_STENCIL_TEST);
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
}

// Redraws the shadow texture for r; returns false, with the caller's framebuffer bound again, when
// no target can be made. Viewport, colour mask, clear colour and scene matrix are put back; the
// scissor test is left off and the depth test on.
bool FloorShadows::drawTexture(const Rect& r, float alpha) {
  const GLuint caller = boundFramebuffer();
  GLint viewport[4];
  glGetIntegerv(GL_VIEWPORT, viewport);
  GLboolean mask[4];
  glGetBooleanv(GL_COLOR_WRITEMASK, mask);
  GLfloat clear[4];
  glGetFloatv(GL_COLOR_CLEAR_VALUE, clear);
  if (!target_.fbo) target_ = makeTarget(TEXTURE, TEXTURE, true);
  if (!target_.fbo) {
    glBindFramebuffer(GL_FRAMEBUFFER, caller);
    return false;
  }
  glBindFramebuffer(GL_FRAMEBUFFER, target_.fbo);
  // Only the texels of the parts are cleared, and read; the casters fall inside them.
  glViewport(0, 0, r.w, r.h);
  glEnable(GL_SCISSOR_TEST);
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  glClearColor(0, 0, 0, 0);
  for (const Block& b : r.parts) {
    glScissor(b.x0, b.y0, b.x1 - b.x0, b.y1 - b.y0);
    glClear(GL_COLOR_BUFFER_BIT);
  }
  // drawGroups reads this box and returns to it after its stencil clears, so it must be set before
  // that call.
  glScissor(0, 0, r.w, r.h);
  glDisable(GL_DEPTH_TEST);
  // Looking straight down at the rectangle; the SHADOW program flattens every caster onto the floor.
  Scene& scene = gl_.scene;
  const M4 saved = scene.viewProj;
  // Maps the rectangle to the clip square: with cx 2 and hx 4, x = 6 gives 6 / 4 - 2 / 4 = 1 and x
  // = -2 gives -1. The zero depth scale keeps height from clipping anything.
  M4 floor = M4::identity();
  floor[0] = static_cast<float>(1 / r.hx);
  floor[5] = static_cast<float>(1 / r.hy);
  floor[10] = 0;
  floor[12] = static_cast<float>(-r.cx / r.hx);
  floor[13] = static_cast<float>(-r.cy / r.hy);
  scene.viewProj = floor;
  // The texture's alpha gathers the darkening: each group's a over what is there, a + d (1 - a).
  drawGroups(alpha, GL_ONE, &r.parts);
  scene.viewProj = saved;
  glDisable(GL_SCISSOR_TEST);
  glEnable(GL_DEPTH_TEST);
  glColorMask(mask[0], mask[1], mask[2], mask[3]);
  glClearColor(clear[0], clear[1], clear[2], clear[3]);
  glBindFramebuffer(GL_FRAMEBUFFER, caller);
  glViewport(viewport[0], viewport[1], viewport[2], viewport[3]);
  ++textureDraws_;
  return true;
}

void FloorShadows::layTexture() {
  glUseProgram(program_);
  glUniformMatrix4fv(viewProj_, 1, GL_FALSE, gl_.scene.viewProj.m.data());
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, target_.color);
  glUniform1i(sampler_, 0);
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glDepthMask(GL_FALSE);
  gl_.bindMesh(quad_, false);
  // One quad a part; the parts are disjoint, so no floor pixel is darkened twice. Each stops a texel
  // inside its part's empty margin: sampled at its very edge, a quad could read the texel beyond,
  // which holds whatever an earlier drawing left there.
  const double x0 = rect_.cx - rect_.hx, y0 = rect_.cy - rect_.hy, t = rect_.texel;
  for (Block b : rect_.parts) {
    b = {b.x0 + 1, b.y0 + 1, b.x1 - 1, b.y1 - 1};
    glUniform4f(rectU_, static_cast<float>(x0 + (b.x0 + b.x1) * t / 2), static_cast<float>(y0 + (b.y0 + b.y1) * t / 2),
                static_cast<float>((b.x1 - b.x0) * t / 2), static_cast<float>((b.y1 - b.y0) * t / 2));
    // Divided by TEXTURE, not by the rectangle's size, because the drawing may fill just a corner
    // of the texture.
    glUniform2f(uvOffset_, static_cast<float>(b.x0) / TEXTURE, static_cast<float>(b.y0) / TEXTURE);
    glUniform2f(uvScale_, static_cast<float>(b.x1 - b.x0) / TEXTURE, static_cast<float>(b.y1 - b.y0) / TEXTURE);
    glDrawArrays(GL_TRIANGLES, 0, 6);
  }
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
  glBindTexture(GL_TEXTURE_2D, 0);
}

void FloorShadows::draw(float alpha, bool cached) {
  if (casters_.empty()) return;
  if (!cached || !program_) {
    drawGroups(alpha, GL_SRC_ALPHA, nullptr);
    return;
  }
  // Changed shadows are drawn with the coarse texel; the first unchanged frame draws them once
  // more with the finer one asked for, and later frames reuse that. So move, still, still means a
  // coarse drawing, a finer one, then none.
  const bool same = sameAsTexture(alpha);
  if (!same || coarse_) {
    footprint(next_, !same);
    if (next_.texel > MAX_TEXEL || !drawTexture(next_, alpha)) {
      // Makes the next cached call try the texture again instead of laying one that does not
      // match.
      valid_ = false;
      drawGroups(alpha, GL_SRC_ALPHA, nullptr);
      return;
    }
    rect_ = next_;  // a copy: both keep their storage
    drawn_ = casters_;
    drawnLight_ = gl_.scene.light;
    drawnAlpha_ = alpha;
    valid_ = true;
    coarse_ = !same;
  }
  layTexture();
}

}  // namespace vantor
