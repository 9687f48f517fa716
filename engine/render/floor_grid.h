#pragma once
// The floor grid: the fine and the coarse lines in the theme's colours, each faded out where its
// lines come closer on screen than a few pixels. Toward the horizon (and everywhere when the floor is
// seen edge on) the lines would otherwise crowd into a moiré; faded, the grid thins out smoothly.
//
// A line family spaced s metres apart at a floor point d metres from the eye, h metres below it,
// lies about s · K · h / d² pixels apart, K being the pixels a metre spans one metre in front of the
// eye (orthographic: s · P · |forward.z| with P pixels a metre everywhere). Fully drawn from 6 px,
// gone below 2 px.
#include <epoxy/gl.h>

#include "engine/render/camera.h"
#include "engine/render/gl_core.h"
#include "engine/render/theme.h"

namespace vantor {

class FloorGrid {
public:
  static constexpr float FADE_FROM_PX = 2, FADE_TO_PX = 6;

  explicit FloorGrid(GlCore& gl);
  ~FloorGrid();
  FloorGrid(const FloorGrid&) = delete;
  FloorGrid& operator=(const FloorGrid&) = delete;

  // Draws PRIM's fine and coarse grids scaled by scale in X and Y, blended, without depth writes,
  // for camera and a drawing surface heightPx device pixels high.
  void draw(double scale, const Camera& camera, double heightPx, const Theme& theme);

private:
  void lines(const GlMesh& grid, const M4& model, const std::array<float, 4>& rgba, double step);

  GlCore& gl_;
  GLuint program_ = 0;
  GLint viewProj_ = -1, model_ = -1, color_ = -1, eye_ = -1, step_ = -1, px_ = -1, ortho_ = -1, sinView_ = -1;
};

}  // namespace vantor
