/*
 * Copies a finished floor picture between the bound framebuffer and the stored targets. A frame
 * tries restore first and, on false, draws the floor and passes the same key to offer; both leave
 * the caller's framebuffer bound.
 */
#include "engine/render/floor_layers.h"

namespace vantor {
namespace {

void copyColour(GLuint from, GLuint to, int width, int height) {
  glBindFramebuffer(GL_READ_FRAMEBUFFER, from);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, to);
  glBlitFramebuffer(0, 0, width, height, 0, 0, width, height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
}

}  // namespace

FloorLayers::~FloorLayers() {
  for (Slot& s : slots_) freeTarget(s.target);
}

bool FloorLayers::restore(Layer layer, const Key& key) {
  Slot& s = slots_[layer];
  if (!hasMultisampleTargets() || !s.holding || !(s.held == key)) return false;
  const GLuint bound = boundFramebuffer();
  copyColour(s.target.fbo, bound, key.width, key.height);
  glBindFramebuffer(GL_FRAMEBUFFER, bound);
  ++restores_;
  return true;
}

void FloorLayers::offer(Layer layer, const Key& key) {
  Slot& s = slots_[layer];
  if (!hasMultisampleTargets()) return;  // no framebuffer blits, nor buffers of full colour depth
  const bool again = s.wasOffered && s.offered == key;
  s.offered = key;
  s.wasOffered = true;
  if (!again || (s.holding && s.held == key)) return;
  // Cleared before the target is touched, so a target that cannot be made leaves the slot empty
  // rather than claiming the old picture.
  s.holding = false;
  const GLuint bound = boundFramebuffer();
  if (!s.target.fbo || s.target.width != key.width || s.target.height != key.height) {
    freeTarget(s.target);
    s.target = makeTarget(key.width, key.height, false);
  }
  if (s.target.fbo) {
    copyColour(bound, s.target.fbo, key.width, key.height);
    s.held = key;
    s.holding = true;
  }
  glBindFramebuffer(GL_FRAMEBUFFER, bound);
}

void FloorLayers::clear() {
  // The targets stay allocated for reuse; two offers of the same key in a row are needed before a
  // layer is stored again.
  for (Slot& s : slots_) s.holding = s.wasOffered = false;
}

}  // namespace vantor
