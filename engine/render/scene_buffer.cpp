/*
 * Redirects a frame's drawing into an off-screen target where one is needed, then brings the
 * colours back. begin remembers the bound framebuffer, picks a mode and binds the target; finish
 * must follow it, since it acts on that stored mode. The target is kept between frames while its
 * size, kind and sample count still fit.
 */
#include "engine/render/scene_buffer.h"

#include <algorithm>

namespace vantor {

SceneBuffer::SceneBuffer(GlCore& gl) : gl_(gl), fxaa_(gl) {}

SceneBuffer::~SceneBuffer() { freeTarget(target_); }

void SceneBuffer::begin(RenderQuality quality, int width, int height) {
  caller_ = boundFramebuffer();
  GLint callerSamples = 0;
  glGetIntegerv(GL_SAMPLES, &callerSamples);
  const int wanted = std::min(HIGH_SAMPLES, maxTargetSamples());
  // Without a ready FXAA pass, fast falls through to the same choice as high.
  if (quality == RenderQuality::fast && fxaa_.ready())
    mode_ = Mode::smoothed;
  else if (callerSamples == 0 && wanted > 0)
    mode_ = Mode::resolved;
  else
    mode_ = Mode::direct;
  samples_ = mode_ == Mode::direct ? callerSamples : mode_ == Mode::resolved ? wanted : 0;
  if (mode_ == Mode::direct) {
    freeTarget(target_);
    return;
  }
  const bool sampled = mode_ == Mode::smoothed;
  if (!target_.fbo || target_.width != width || target_.height != height || target_.sampled != sampled ||
      target_.samples != samples_) {
    freeTarget(target_);
    target_ = makeTarget(width, height, sampled, samples_);
  }
  if (!target_.fbo) {
    // This context cannot make the buffer: the scene goes straight to the caller's framebuffer.
    mode_ = Mode::direct;
    samples_ = callerSamples;
    glBindFramebuffer(GL_FRAMEBUFFER, caller_);
    return;
  }
  samples_ = target_.samples;
  glBindFramebuffer(GL_FRAMEBUFFER, target_.fbo);
}

void SceneBuffer::finish() {
  if (mode_ == Mode::direct) return;
  if (mode_ == Mode::resolved) {
    glBindFramebuffer(GL_READ_FRAMEBUFFER, target_.fbo);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, caller_);
    // Resolving multisampled colour needs source and destination rectangles of equal size, hence
    // the same numbers twice.
    glBlitFramebuffer(0, 0, target_.width, target_.height, 0, 0, target_.width, target_.height, GL_COLOR_BUFFER_BIT,
                      GL_NEAREST);
    glBindFramebuffer(GL_FRAMEBUFFER, caller_);
    return;
  }
  glBindFramebuffer(GL_FRAMEBUFFER, caller_);
  glViewport(0, 0, target_.width, target_.height);
  fxaa_.draw(target_.color, target_.width, target_.height);
}

}  // namespace vantor
