#pragma once
// A framebuffer of the renderer's own with a colour attachment (a texture to sample, or a
// renderbuffer to blit from, multisampled or not) and depth with stencil, in the formats the
// current context offers. Needs that context current.
#include <epoxy/gl.h>

namespace vantor {

struct GlTarget {
  GLuint fbo = 0;
  GLuint color = 0;  // texture when sampled, else renderbuffer
  GLuint depth = 0, stencil = 0;  // one packed renderbuffer (depth == stencil) where the context has them
  bool sampled = false;
  int width = 0, height = 0, samples = 0;
};

// Whether the context has multisampled renderbuffers and framebuffer blits (GL ES 3, desktop GL 3).
bool hasMultisampleTargets();
// The most samples a multisampled renderbuffer may have here, 0 without them.
int maxTargetSamples();

// A complete framebuffer of that size, or one with fbo 0 (nothing left allocated) when the context
// cannot make it. sampled gives a colour texture read with filter (GL_NEAREST, GL_LINEAR);
// samples > 0 (clamped to what the context offers) a multisampled colour renderbuffer. Leaves the
// new framebuffer bound.
GlTarget makeTarget(int width, int height, bool sampled, int samples = 0, GLint filter = GL_NEAREST);
void freeTarget(GlTarget& t);

// The framebuffer bound for drawing now.
GLuint boundFramebuffer();

}  // namespace vantor
