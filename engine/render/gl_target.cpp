/*
 * Creates and frees offscreen framebuffers with colour, depth and stencil, choosing formats the
 * context supports. Colour goes into a texture when it is to be sampled later, otherwise into a
 * renderbuffer that may be multisampled. makeTarget leaves its new framebuffer bound, so a caller
 * that needs the previous one reads boundFramebuffer first and binds it again afterwards.
 */
#include "engine/render/gl_target.h"

#include <algorithm>

namespace vantor {

bool hasMultisampleTargets() { return epoxy_gl_version() >= 30; }

int maxTargetSamples() {
  // GL_MAX_SAMPLES is unknown to older contexts, so the query is skipped there.
  if (!hasMultisampleTargets()) return 0;
  GLint n = 0;
  glGetIntegerv(GL_MAX_SAMPLES, &n);
  return n;
}

GLuint boundFramebuffer() {
  GLint fbo = 0;
  glGetIntegerv(GL_FRAMEBUFFER_BINDING, &fbo);
  return static_cast<GLuint>(fbo);
}

GlTarget makeTarget(int width, int height, bool sampled, int samples, GLint filter) {
  GlTarget t;
  t.width = width;
  t.height = height;
  t.sampled = sampled;
  // Texture targets get no multisampling; a request for 16 where the limit is 8 becomes 8.
  t.samples = sampled ? 0 : std::clamp(samples, 0, maxTargetSamples());
  const bool packed = epoxy_gl_version() >= 30 || epoxy_has_gl_extension("GL_OES_packed_depth_stencil");
  auto storage = [&](GLenum format) {
    if (t.samples > 0)
      glRenderbufferStorageMultisample(GL_RENDERBUFFER, t.samples, format, width, height);
    else
      glRenderbufferStorage(GL_RENDERBUFFER, format, width, height);
  };
  auto renderbuffer = [&](GLenum format, GLenum attachment) {
    GLuint rb = 0;
    glGenRenderbuffers(1, &rb);
    glBindRenderbuffer(GL_RENDERBUFFER, rb);
    storage(format);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, attachment, GL_RENDERBUFFER, rb);
    return rb;
  };
  glGenFramebuffers(1, &t.fbo);
  glBindFramebuffer(GL_FRAMEBUFFER, t.fbo);
  if (sampled) {
    glGenTextures(1, &t.color);
    glBindTexture(GL_TEXTURE_2D, t.color);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glBindTexture(GL_TEXTURE_2D, 0);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, t.color, 0);
  } else {
    t.color = renderbuffer(epoxy_gl_version() >= 30 ? GL_RGBA8 : GL_RGBA4, GL_COLOR_ATTACHMENT0);
  }
  if (packed) {
    // One renderbuffer serves both attachments, so depth and stencil hold the same name.
    t.depth = t.stencil = renderbuffer(GL_DEPTH24_STENCIL8, GL_DEPTH_ATTACHMENT);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER, t.depth);
  } else {
    t.depth = renderbuffer(GL_DEPTH_COMPONENT16, GL_DEPTH_ATTACHMENT);
    t.stencil = renderbuffer(GL_STENCIL_INDEX8, GL_STENCIL_ATTACHMENT);
  }
  glBindRenderbuffer(GL_RENDERBUFFER, 0);
  // An incomplete framebuffer is returned as an empty target, so fbo 0 signals failure.
  if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) freeTarget(t);
  return t;
}

void freeTarget(GlTarget& t) {
  if (t.fbo) glDeleteFramebuffers(1, &t.fbo);
  if (t.sampled && t.color) glDeleteTextures(1, &t.color);
  // A texture name must not reach glDeleteRenderbuffers, and a shared depth and stencil buffer is
  // listed once.
  GLuint rbs[3] = {t.sampled ? 0 : t.color, t.depth, t.stencil == t.depth ? 0 : t.stencil};
  for (GLuint rb : rbs)
    if (rb) glDeleteRenderbuffers(1, &rb);
  t = {};
}

}  // namespace vantor
