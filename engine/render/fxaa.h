#pragma once
// The post-process anti-aliasing of the fast quality, after Lottes' FXAA: where the luma of a pixel
// and its four diagonal neighbours differ enough to be an edge, the pixel becomes the mean of two
// samples taken along the edge, so a frame drawn with one sample a pixel loses its stair steps for
// the price of one full-screen pass. Written in the GLSL ES 1.00 subset like the other shaders.
//
// Seven taps a pixel, read without filtering: on a software rasteriser every tap is paid for on
// every pixel (both sides of a branch run), and a filtered tap costs about three unfiltered ones.
// FXAA's second, wider pair of taps is left out for the same reason.
#include <epoxy/gl.h>

#include "engine/render/gl_core.h"

namespace vantor {

class Fxaa {
public:
  explicit Fxaa(GlCore& gl);
  ~Fxaa();
  Fxaa(const Fxaa&) = delete;
  Fxaa& operator=(const Fxaa&) = delete;

  bool ready() const { return program_ != 0; }
  // Draws the colour texture scene (width x height, nearest filtering) smoothed over the whole bound
  // framebuffer, opaque; no depth test, no blending, no stencil.
  void draw(GLuint scene, int width, int height);

private:
  GlCore& gl_;
  GLuint program_ = 0;
  GLint texel_ = -1, sampler_ = -1;
  GlMesh triangle_;  // one triangle covering the whole view
};

}  // namespace vantor
